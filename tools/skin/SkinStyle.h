#pragma once

#include <juce_graphics/juce_graphics.h>

namespace skin
{
/** The look of one model: its colours and the sizes of its caps and knob. */
struct SkinStyle
{
    juce::String prefix;  // "MKI" or "MKII"
    juce::String modelName;
    juce::Colour accent;
    juce::Colour panelTop, panelBottom;
    juce::Colour text, textDim, scale;
    juce::Colour inset;  // the sections' recessed fill
    bool woodCheeks;
    juce::Colour cheek, cheekDetail;
    juce::Colour capLight, capDark, capIndex;  // fader and switch caps
    juce::Colour knobLight, knobDark, knobIndex;
    juce::Colour wheelLight, wheelDark, wheelIndex;
    juce::Colour slot;  // rails
    int faderCapWidth, faderCapHeight;
    int knobSize;

    static SkinStyle markI();
    static SkinStyle markII();
};
}
