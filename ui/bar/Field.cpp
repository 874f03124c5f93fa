/*
 * Styles a juce::TextEditor in the bar's colours and fonts, and offers each key press to the owner
 * before the editor acts on it.
 */
#include "Field.h"

namespace zorvel::bar
{
Field::Field (Fonts& fonts, const juce::String& placeholder)
    : juce::TextEditor ({}, 0)
{
    setColour (backgroundColourId, juce::Colour (kBarPalette.fieldFill));
    setColour (outlineColourId, juce::Colour (kBarPalette.line));
    // The same colour as the unfocused outline, so gaining focus does not change the frame.
    setColour (focusedOutlineColourId, juce::Colour (kBarPalette.line));
    setColour (textColourId, juce::Colour (kBarPalette.textBright));
    setColour (highlightColourId, juce::Colour (kBarPalette.accentMkI).withAlpha ((juce::uint8) 0x59));
    setColour (juce::CaretComponent::caretColourId, juce::Colour (kBarPalette.textBright));

    setFont (makeFont (fonts.faces[0], 12.0f, 0.0f));
    setTextToShowWhenEmpty (placeholder, juce::Colour (kBarPalette.textDim));
    setIndents (8, 0);
    setJustification (juce::Justification::centredLeft);
    setSelectAllWhenFocused (false);
    setEscapeAndReturnKeysConsumed (false);
}

Field::~Field() = default;

bool Field::keyPressed (const juce::KeyPress& key)
{
    // A true from onKey ends the key here; without a handler, or on false, normal editing goes on.
    if (onKey && onKey (key))
        return true;
    return juce::TextEditor::keyPressed (key);
}
} // namespace zorvel::bar
