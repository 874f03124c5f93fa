#pragma once

#include "BarButton.h"
#include "Field.h"
#include "PresetList.h"

#include <functional>
#include <vector>

class PresetManager;

namespace zorvel::bar
{
/** The preset browser popup: BANK and TYPE columns, a search field, the preset list, and a
    footer with "Save as…", "Init patch" and "Open user folder". Clicks and arrow keys
    audition presets at once; a double click, Enter or Escape asks the owner to close it. */
class Browser : public juce::Component
{
public:
    static constexpr int kRowHeight = PresetList::kRowHeight;
    static constexpr int kScrollBarThickness = 6;

    Browser (Fonts& fonts, PresetManager& presetManager);
    ~Browser() override;

    std::vector<int> filteredPresets() const;
    void rebuildList();
    void auditionPreset (int index);
    void scrollToCurrent();
    bool handleKey (const juce::KeyPress& key);

    bool keyPressed (const juce::KeyPress& key) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;

    std::function<void()> onClose;
    int bank = 0;
    int type = 0;
    Fonts* fonts;
    PresetManager* presetManager;
    juce::Viewport viewport;
    PresetList list;
    Field search;
    BarButton saveAsButton;
    BarButton initPatchButton;
    BarButton openFolderButton;
    juce::Colour accent { kBarPalette.accentMkI };

private:
    void pick (int index, bool doubleClick);
    void toggleFavourite (int index);
    void openUserFolder();
    int positionOfCurrent() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Browser)
};
} // namespace zorvel::bar
