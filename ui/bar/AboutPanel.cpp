/*
 * Draws the about popup at fixed heights and handles the mouse on it. The link is not a component
 * of its own: isOnLink() tests the pointer against the row where paint() puts the text. Moving the
 * mouse updates linkHovered, which controls the underline, and releasing it either opens the page
 * or calls onClose. The row's numbers therefore have to change in both places together.
 */
#include "AboutPanel.h"

#include "ProgramInfo.h"
#include "SystemLauncher.h"
#include "presets/PresetManager.h"

#include <cmath>

namespace zorvel::bar
{
AboutPanel::AboutPanel (Fonts& fontSet) : fonts (&fontSet) {}

AboutPanel::~AboutPanel() = default;

juce::String AboutPanel::linkText()
{
    // Leaves out the "://" itself. The result would be empty if the address had no scheme.
    return juce::String (kProductWebPage).fromFirstOccurrenceOf ("://", false, false);
}

// Covers x from 14 to width - 15 and y from 70 to 85, the same area as the link's text box in
// paint(), so the blank part to the right of the text counts too.
bool AboutPanel::isOnLink (juce::Point<int> p) const
{
    return p.x > 13 && p.x < getWidth() - 14 && p.y >= 70 && p.y < 86;
}

void AboutPanel::mouseMove (const juce::MouseEvent& e)
{
    const bool over = isOnLink (e.getPosition());
    // Only crossing the link's edge changes the cursor and repaints.
    if (over == linkHovered)
        return;

    linkHovered = over;
    setMouseCursor (over ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

void AboutPanel::mouseExit (const juce::MouseEvent&)
{
    linkHovered = false;
    setMouseCursor (juce::MouseCursor::NormalCursor);
    repaint();
}

void AboutPanel::mouseUp (const juce::MouseEvent& e)
{
    // A drag that ends here neither opens the page nor closes the popup.
    if (e.mouseWasDraggedSinceMouseDown())
        return;

    if (isOnLink (e.getPosition()))
        systemLauncher().openWebPage (juce::URL (kProductWebPage));
    else if (onClose)
        onClose();
}

void AboutPanel::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    const auto textArea = [w] (float y, float height) { return juce::Rectangle<float> (14.0f, y, w - 28.0f, height); };
    const auto text = [&g] (const juce::String& s, const juce::Font& font, juce::Colour colour, juce::Rectangle<float> area)
    {
        g.setFont (font);
        g.setColour (colour);
        g.drawText (s, area, juce::Justification::centredLeft, false);
    };

    g.setColour (juce::Colour (kBarPalette.popupFill));
    g.fillRoundedRectangle ({ 0.0f, 0.0f, w, h }, 8.0f);
    g.setColour (juce::Colour (kBarPalette.border));
    // The half-pixel inset centres the one-pixel line on whole pixels, which keeps it sharp.
    g.drawRoundedRectangle ({ 0.5f, 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f) }, 8.0f, 1.0f);

    const auto dim = juce::Colour (kBarPalette.textDim);
    text (kProductName, makeFont (fonts->faces[2], 13.0f, 0.05f), juce::Colour (kBarPalette.textBright), textArea (12.0f, 18.0f));
    text (juce::String ("Version ") + kVersion, makeFont (fonts->faces[3], 11.0f, 0.0f), dim, textArea (34.0f, 16.0f));
    text (juce::String ("Build ") + kBuildLabel + ", commit " + kCommitId, makeFont (fonts->faces[3], 10.0f, 0.0f), dim,
          textArea (50.0f, 14.0f));

    const auto linkFont = makeFont (fonts->faces[4], 11.0f, 0.0f);
    text (linkText(), linkFont, accent, textArea (70.0f, 16.0f));
    if (linkHovered)
    {
        g.setColour (accent);
        // The underline takes the link's last row, 85, and its width is rounded up so that it
        // reaches the end of the text.
        g.fillRect (14, 85, static_cast<int> (std::ceil (textWidth (linkFont, linkText()))), 1);
    }

    text ("PRESETS FOLDER", makeFont (fonts->faces[4], 10.0f, 0.14f), dim, textArea (96.0f, 13.0f));

    const auto small = makeFont (fonts->faces[3], 10.0f, 0.0f);
    const int width = getWidth() - 28;
    g.setFont (small);
    g.setColour (juce::Colour (kBarPalette.textNormal));
    // Allows two lines, and the scale of 1.0 keeps the letters from being squeezed to fit.
    g.drawFittedText (getUserPresetFolder().getFullPathName(), 14, 112, width, 28, juce::Justification::topLeft, 2, 1.0f);
    g.setColour (dim);
    g.drawFittedText ("Fonts: Archivo, IBM Plex Mono (SIL Open Font License 1.1)", 14, 146, width, 28,
                      juce::Justification::topLeft, 2, 1.0f);
}
} // namespace zorvel::bar
