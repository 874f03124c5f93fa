#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "VoiceSettings.h"

/** Reads every parameter's current value into the engine's settings record. Runs once per
    block on the audio thread: atomic loads only, no allocation, no lock. */
jq04::VoiceSettings readVoiceSettings (juce::AudioProcessorValueTreeState& apvts);
