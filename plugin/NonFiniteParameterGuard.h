#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Keeps every parameter's value a number when it is set to one that is not.

    A host can send any float as a parameter's normalised value (VST3 setParamNormalized, a
    point of a parameter-change queue). The framework clamps it to 0..1, which brings finite
    values and infinities outside the range to its ends but lets NaN through: a float
    parameter would hold NaN, a choice an index read from the NaN's bits. As in a saved state
    or a preset, NaN counts as the parameter's default; an infinity counts as the nearest end,
    which a switch would otherwise store as it came. The guard listens to every parameter of
    the processor and puts that value in place before the settings snapshot, a saved state, a
    preset or the editor reads it; the next finite value takes effect as usual. It runs on
    whatever thread set the value, the audio thread included, and only stores a value there. */
class NonFiniteParameterGuard : private juce::AudioProcessorParameter::Listener
{
public:
    explicit NonFiniteParameterGuard (juce::AudioProcessor& processor);
    ~NonFiniteParameterGuard() override;

private:
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;

    const juce::Array<juce::AudioProcessorParameter*>& parameters;

    JUCE_DECLARE_NON_COPYABLE (NonFiniteParameterGuard)
};
