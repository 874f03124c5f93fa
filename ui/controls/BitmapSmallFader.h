#pragma once

#include "ParamControl.h"

namespace zorvel
{
/** A small fader whose cap travels 40 pixels between two chosen values of its parameter;
    a drag moves the cap with the pointer. */
class BitmapSmallFader : public ParamControl
{
public:
    static constexpr int kTravel = 40;

    explicit BitmapSmallFader (juce::RangedAudioParameter& parameter);
    ~BitmapSmallFader() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;

    /** Takes the cap, its top-left at the top of the travel (parent coordinates) and the
        parameter values, in the parameter's own units, at the top and at the bottom; the
        bounds cover the area and the cap's whole track. */
    void setCap (const juce::Image& capImage, juce::Point<int> origin, float topValue, float bottomValue,
                 juce::Rectangle<int> area);

    void paint (juce::Graphics& g) override;

private:
    float capOffset() const;

    juce::Image cap;
    juce::Point<int> capOrigin;
    int travel = 1;
    float topNorm = 1.0f;
    float bottomNorm = 0.0f;
    float dragStartOffset = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BitmapSmallFader)
};
}
