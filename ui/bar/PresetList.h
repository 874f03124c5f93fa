#pragma once

#include "BarLook.h"

#include <functional>
#include <vector>

class PresetManager;

namespace zorvel::bar
{
/** The browser's scrolling list of preset rows: names, the current row's dot in the accent,
    favourite stars, hover. Clicks act on release: near the star they toggle the favourite,
    elsewhere they pick the row (double click: pick and close). Draws only what the clip shows. */
class PresetList : public juce::Component
{
public:
    static constexpr int kRowHeight = 29;

    PresetList (Fonts& fonts, PresetManager& presetManager);
    ~PresetList() override;

    void setRows (std::vector<int> newRows);

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    /** The centre of the star of the row at position `position`. */
    juce::Point<float> starCentre (int position) const;

    std::function<void (int index, bool doubleClick)> onPick;
    std::function<void (int index)> onFavourite;
    Fonts* fonts;
    PresetManager* presetManager;
    std::vector<int> rows;
    int hoverRow = -1;
    juce::Colour accent { kBarPalette.accentMkI };

private:
    int positionAt (int y) const;
    bool isFavourite (int index) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetList)
};
} // namespace zorvel::bar
