#pragma once

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

namespace jq04test
{
/** Renders blocks from a prepared processor, the first with no note held and the rest with a
    note, and checks that every sample is a finite number. */
inline void expectFiniteAudio (juce::AudioProcessor& processor, int blockSize)
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer notes;

    for (int block = 0; block < 8; ++block)
    {
        if (block == 1)
            notes.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);

        buffer.clear();
        processor.processBlock (buffer, notes);
        notes.clear();

        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            for (int i = 0; i < blockSize; ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (channel, i)))
                    << "block " << block << " channel " << channel << " sample " << i;
    }
}
} // namespace jq04test
