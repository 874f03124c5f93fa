#pragma once

#include "BarLook.h"

namespace zorvel::bar
{
/** The preset bar's button: a rounded face with an optional line icon and an upper-case
    label, centred together; the primary style draws outline, icon and label in the accent. */
class BarButton : public juce::Button
{
public:
    BarButton (Fonts& fonts, const juce::String& label, juce::Path icon);
    ~BarButton() override;

    void setLabel (const juce::String& newLabel);

    /** The width that fits icon and label with their margins: 30 for an icon alone. */
    int preferredWidth() const;

    Fonts* fonts;
    juce::String label;
    juce::Path icon;
    bool primary = false;
    juce::Colour accent { kBarPalette.accentMkI };

    void paintButton (juce::Graphics& g, bool over, bool down) override;

private:
    juce::Font labelFont() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BarButton)
};
} // namespace zorvel::bar
