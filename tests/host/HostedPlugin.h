#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace jq04test
{
/** The built VST3 bundle, loaded through JUCE's VST3 hosting exactly as a host would. */
std::unique_ptr<juce::AudioPluginInstance> loadBuiltPlugin (double sampleRate = 48000.0, int blockSize = 512);

/** A hosted instance's saved state with the instrument's unit seed replaced, as if a unit
    with that seed had saved it: for tests that need the slow drift to be reproducible. */
juce::MemoryBlock withUnitSeed (const juce::MemoryBlock& hostedState, uint32_t seed);

/** The component's state inside a hosted instance's saved state: the instrument's own block
    followed by the wrapper's private-data trailer. Empty when there is none. */
juce::MemoryBlock componentStateOf (const juce::MemoryBlock& hostedState);

/** A hosted instance's saved state with the component's state replaced by any bytes. */
juce::MemoryBlock withComponentState (const juce::MemoryBlock& hostedState, const juce::MemoryBlock& componentState);

/** A hosted instance's saved state with the instrument's own block (magic, length, text and a
    zero, as the instrument writes it) replaced by `ownState`, which may hold any bytes. */
juce::MemoryBlock withOwnState (const juce::MemoryBlock& hostedState, const juce::MemoryBlock& ownState);

/** The hosted parameter whose name is `name`, or null. */
juce::AudioProcessorParameter* findHostedParameter (juce::AudioPluginInstance&, const juce::String& name);
} // namespace jq04test
