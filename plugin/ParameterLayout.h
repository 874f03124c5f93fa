#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The instrument's 36 automatable parameters, in the order hosts list them and preset
    files store them. Everything else reaches a parameter by its id through the tree. */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

/** The three labels of the coupling high-pass choice: "90 Hz", "50 Hz", "7.8 Hz". */
juce::StringArray makeHiPassChoices();

/** Float attributes carrying only a unit label; everything else at the framework default. */
juce::AudioParameterFloatAttributes withUnitLabel (const juce::String& label);

/** A continuous range whose skew puts `centre` at normalised 0.5. */
juce::NormalisableRange<float> makeCentredRange (float start, float end, float centre);
