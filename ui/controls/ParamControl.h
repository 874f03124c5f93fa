#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace zorvel
{
/** Base of the synth panel's bitmap controls: a transparent component bound to one
    parameter. It repaints whenever the parameter changes, wherever the change came from,
    and edits the parameter by vertical dragging: `dragPixels` of travel sweep the whole
    normalised range. Subclasses draw the cap; the panel art and rails are not theirs. */
class ParamControl : public juce::Component
{
public:
    ParamControl (juce::RangedAudioParameter& parameter, int dragScale);
    ~ParamControl() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;

protected:
    juce::RangedAudioParameter* const param;
    const float dragPixels;
    float dragStartValue = 0.0f;
    juce::ParameterAttachment attachment;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParamControl)
};
}
