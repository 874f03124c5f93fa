/*
 * Draws a flat button with an icon, a label or both, centred as one group. The label is kept in
 * capitals, and preferredWidth() and paintButton() measure it with the same font, so a change to
 * labelFont() affects both. Setting primary swaps the border and content to the accent colour;
 * whoever sets it must also call repaint().
 */
#include "BarButton.h"

namespace zorvel::bar
{
namespace
{
constexpr float kIconSize = 14.0f;
constexpr float kIconGap = 7.0f;
} // namespace

BarButton::BarButton (Fonts& fontSet, const juce::String& labelText, juce::Path iconPath)
    : juce::Button (labelText),
      fonts (&fontSet),
      label (labelText.toUpperCase()),
      icon (std::move (iconPath))
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // Clicking the button leaves the keyboard focus where it was, for example in a text box.
    setWantsKeyboardFocus (false);
}

BarButton::~BarButton() = default;

juce::Font BarButton::labelFont() const
{
    return makeFont (fonts->faces[1], 11.0f, 0.06f);
}

void BarButton::setLabel (const juce::String& newLabel)
{
    label = newLabel.toUpperCase();
    repaint();
}

int BarButton::preferredWidth() const
{
    if (label.isEmpty())
        return 30;

    const float iconPart = icon.isEmpty() ? 0.0f : kIconSize + kIconGap;
    // With an icon and a label 40 wide this is 21 + 24 + 40 + 2 = 87.
    return juce::roundToInt (iconPart + 24.0f + textWidth (labelFont(), label) + 2.0f);
}

void BarButton::paintButton (juce::Graphics& g, bool over, bool down)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());

    auto fill = juce::Colour (kBarPalette.buttonFill);
    // Pressed wins over hovered, since both are normally true during a click.
    if (down)
        fill = fill.brighter (0.25f);
    else if (over)
        fill = fill.brighter (0.12f);

    const juce::Rectangle<float> face (0.5f, 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f));
    g.setColour (fill);
    g.fillRoundedRectangle (face, 5.0f);
    g.setColour (primary ? accent : juce::Colour (kBarPalette.line));
    g.drawRoundedRectangle (face, 5.0f, 1.0f);

    const auto content = primary ? accent : juce::Colour (kBarPalette.textBright);
    const auto font = labelFont();
    const float t = label.isEmpty() ? 0.0f : textWidth (font, label);
    // The gap counts only when there is text, so a lone icon is centred exactly. For a width of
    // 110 and text 45 wide, x is (110 - 66) / 2 = 22.
    const float group = icon.isEmpty() ? 0.0f : kIconSize + (t > 0.0f ? kIconGap : 0.0f);
    float x = (w - (group + t)) * 0.5f;

    if (! icon.isEmpty())
    {
        drawIcon (g, icon, { x, (h - kIconSize) * 0.5f, kIconSize, kIconSize }, content, 16.0f);
        x += group;
    }

    if (label.isNotEmpty())
    {
        g.setColour (content);
        g.setFont (font);
        // Two spare pixels keep rounding from clipping the last letter.
        g.drawText (label, juce::Rectangle<float> (x, 0.0f, t + 2.0f, h), juce::Justification::centredLeft, false);
    }
}
} // namespace zorvel::bar
