#pragma once

#include <gtest/gtest.h>

#include "PluginProcessor.h"

#include <vector>

namespace jq04test
{
/** A prepared processor with helpers to set parameters and render blocks with MIDI. */
class ProcessorFixture : public testing::Test
{
protected:
    static constexpr double kRate = 48000.0;
    static constexpr int kBlock = 512;

    ZORVELJQ04Processor processor;
    juce::MidiBuffer midi;

    void SetUp() override { prepare (kRate); }

    void prepare (double rate, int block = kBlock)
    {
        processor.setRateAndBufferSizeDetails (rate, block);
        processor.prepareToPlay (rate, block);
    }

    void set (const char* id, float value)
    {
        auto* p = processor.apvts.getParameter (id);
        ASSERT_NE (p, nullptr) << id;
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    void noteOn (int key, int at = 0, int velocity = 100) { midi.addEvent (juce::MidiMessage::noteOn (1, key, (juce::uint8) velocity), at); }
    void noteOff (int key, int at = 0) { midi.addEvent (juce::MidiMessage::noteOff (1, key), at); }
    void controller (int number, int value, int at = 0) { midi.addEvent (juce::MidiMessage::controllerEvent (1, number, value), at); }
    void bend (int value, int at = 0) { midi.addEvent (juce::MidiMessage::pitchWheel (1, value), at); }

    /** Renders one block with the queued MIDI into `buffer`, then clears the queue. */
    void render (juce::AudioBuffer<float>& buffer)
    {
        processor.processBlock (buffer, midi);
        midi.clear();
    }

    /** Renders `numBlocks` stereo blocks and returns the left channel. */
    std::vector<float> renderLeft (int numBlocks, int blockSize = kBlock)
    {
        std::vector<float> out;
        juce::AudioBuffer<float> buffer (2, blockSize);
        for (int b = 0; b < numBlocks; ++b)
        {
            render (buffer);
            out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
        }
        return out;
    }

    VoiceSlot& slot (int i) { return processor.voices[(size_t) i]; }

    /** The diary file's lines after writing out what the processor's diary holds. */
    juce::StringArray diaryLines()
    {
        processor.diary.flush();
        const auto file = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                              .getChildFile ("ZORVEL").getChildFile ("jq04_diario.txt");
        juce::StringArray lines;
        lines.addLines (file.loadFileAsString());
        lines.removeEmptyStrings();
        return lines;
    }
};
} // namespace jq04test
