#pragma once

#include "BarLook.h"

#include <functional>

namespace zorvel::bar
{
/** The preset display: the current preset's category chip, its name in the accent (with
    "*" while modified), the bank at the right and a chevron. It shows what setState gave it
    and repaints only when that changes; a click asks the owner to toggle the browser. */
class Lcd : public juce::Component
{
public:
    explicit Lcd (Fonts& fonts);
    ~Lcd() override;

    void setState (const juce::String& category, const juce::String& name, bool modified,
                   const juce::String& bankLabel, juce::Colour accent);

    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    std::function<void()> onClick;
    Fonts* fonts;
    juce::String category;
    juce::String name;
    juce::String bankLabel;
    bool modified = false;
    juce::Colour accent { kBarPalette.accentMkI };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Lcd)
};
} // namespace zorvel::bar
