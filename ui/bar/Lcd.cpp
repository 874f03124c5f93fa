/*
 * Shows the state last given to setState and reports clicks through onClick. The line is laid out
 * from both ends: paint takes the chevron and bank label off the right, the category chip off the
 * left, and gives the name whatever remains between them.
 */
#include "Lcd.h"

namespace zorvel::bar
{
Lcd::Lcd (Fonts& fontSet) : fonts (&fontSet)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

Lcd::~Lcd() = default;

void Lcd::setState (const juce::String& newCategory, const juce::String& newName, bool newModified,
                    const juce::String& newBankLabel, juce::Colour newAccent)
{
    // A value that paint reads has to appear both in this comparison and in the copies below, or a
    // change to it alone would not be shown.
    if (newCategory == category && newName == name && newModified == modified
        && newBankLabel == bankLabel && newAccent.getARGB() == accent.getARGB())
        return;

    category = newCategory;
    name = newName;
    modified = newModified;
    bankLabel = newBankLabel;
    accent = newAccent;
    repaint();
}

void Lcd::mouseUp (const juce::MouseEvent& e)
{
    if (! e.mouseWasDraggedSinceMouseDown() && onClick)
        onClick();
}

void Lcd::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());

    // This pale shape sits one pixel lower than the face drawn over it, so only a thin lip shows
    // along the bottom; the display therefore needs a height of 31.
    g.setColour (juce::Colour (0x12FFFFFFu));
    g.fillRoundedRectangle ({ 0.0f, 1.0f, w, 30.0f }, 5.0f);
    g.setColour (juce::Colour (kBarPalette.lcdFill));
    g.fillRoundedRectangle ({ 0.0f, 0.0f, w, 30.0f }, 5.0f);
    g.setColour (juce::Colour (0xFF000000u));
    g.drawRoundedRectangle ({ 0.5f, 0.5f, juce::jmax (0.0f, w - 1.0f), 29.0f }, 5.0f, 1.0f);

    static const auto chevron = parseIconPath ("M2 3.5 5 6.5 8 3.5");
    drawIcon (g, chevron, { w - 20.0f, 10.0f, 10.0f, 10.0f }, juce::Colour (kBarPalette.textDim), 10.0f);

    // The right limit for text, 10 pixels short of the chevron.
    float right = w - 30.0f;

    if (bankLabel.isNotEmpty())
    {
        const auto font = makeFont (fonts->faces[3], 10.0f, 0.10f);
        const float t = textWidth (font, bankLabel);
        g.setFont (font);
        g.setColour (juce::Colour (kBarPalette.textDim));
        // One pixel wider than the measured text on each side. With w = 300 and a label 60 wide,
        // the name's limit then moves from 270 to 200.
        g.drawText (bankLabel, juce::Rectangle<float> (right - t - 1.0f, 0.0f, t + 2.0f, 30.0f),
                    juce::Justification::centredRight, false);
        right -= t + 10.0f;
    }

    float x = 10.0f;

    if (category.isNotEmpty())
    {
        const auto chipText = category.toUpperCase();
        const auto font = makeFont (fonts->faces[5], 10.0f, 0.12f);
        // Measured in upper case, as drawn, plus 5 pixels of padding at each end. A chip 40 wide
        // starts the name at 60.
        const float c = textWidth (font, chipText) + 10.0f;
        g.setColour (accent);
        g.fillRoundedRectangle ({ 10.0f, 7.5f, c, 15.0f }, 2.0f);
        g.setFont (font);
        g.setColour (juce::Colour (kBarPalette.lcdFill));
        g.drawText (chipText, juce::Rectangle<float> (10.0f, 8.0f, c, 15.0f), juce::Justification::centred, false);
        x = 10.0f + c + 10.0f;
    }

    g.setFont (makeFont (fonts->faces[3], 14.0f, 0.03f));
    g.setColour (accent);
    // On a narrow display the limits can cross; the width then stops at 0, and a name too long for
    // its space is shortened with an ellipsis.
    g.drawText (modified ? name + "*" : name, juce::Rectangle<float> (x, 0.0f, juce::jmax (0.0f, right - x), 30.0f),
                juce::Justification::centredLeft, true);
}
} // namespace zorvel::bar
