#pragma once

#include "ParamControl.h"

namespace zorvel
{
/** A knob image turned about its centre from -135 degrees (normalised 0) through upright
    (0.5) to +135 degrees (1). */
class BitmapKnob : public ParamControl
{
public:
    BitmapKnob (juce::RangedAudioParameter& parameter, int dragScale);
    ~BitmapKnob() override;

    /** Takes the knob image centred at `knobCentre` in the parent's coordinates. */
    void setCap (const juce::Image& capImage, juce::Point<float> knobCentre);

    void paint (juce::Graphics& g) override;

private:
    juce::Image cap;
    juce::Point<float> centre;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BitmapKnob)
};
}
