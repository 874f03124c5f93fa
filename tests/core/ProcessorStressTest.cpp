// Hostile hosts: random MIDI of every kind, odd block sizes and sample rates, re-prepares
// between blocks and parameter changes from another thread. Nothing may crash or leave
// the processor as anything but finite, bounded audio.
#include "ProcessorFixture.h"

#include <atomic>
#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using jq04test::ProcessorFixture;

namespace
{
// One round of the test queues random MIDI, records the block, renders it and checks the result;
// the record is there so that a failed check can print how to reach the same block again.
class ProcessorStressTest : public ProcessorFixture
{
protected:
    // The fixed seed repeats the sequence of events, sizes and rates from run to run. An added or
    // removed draw shifts everything drawn after it.
    std::mt19937 random { 20261221u };

    int uniform (int lo, int hi) { return std::uniform_int_distribution<int> (lo, hi) (random); }

    void addRandomMidi (int blockSize)
    {
        const int events = uniform (0, 12);
        for (int e = 0; e < events; ++e)
        {
            const auto status = (juce::uint8) uniform (0x80, 0xFF);
            const juce::uint8 bytes[] = { status, (juce::uint8) uniform (0, 127), (juce::uint8) uniform (0, 127) };
            // Program change and channel pressure carry one data byte, system messages are sent as
            // a bare status byte, and the rest carry two: 0xC5 gives 2, 0xF8 gives 1 and 0x91
            // gives 3.
            const int length = status >= 0xF0 ? 1 : (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 2 : 3;
            // An empty block would make the upper bound -1, an invalid range for the distribution;
            // the clamp puts its events at position 0.
            midi.addEvent (bytes, length, uniform (0, std::max (0, blockSize - 1)));
        }

        if (uniform (0, 3) == 0)
        {
            const juce::uint8 sysex[] = { 0xF0, 0x7D, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0xF7 };
            midi.addEvent (sysex, (int) sizeof (sysex), uniform (0, std::max (0, blockSize - 1)));
        }
    }

    /** What a replay needs: the blocks since the last prepare, each with its size, channels,
        every parameter that moved since the block before (all of them in the first) and its
        MIDI. The automation thread runs on, so the values are those read just before the block. */
    struct History
    {
        double rate = 0.0;
        std::vector<float> values;
        std::ostringstream blocks;
        int count = 0;

        void restart (double newRate)
        {
            rate = newRate;
            values.clear();
            blocks.str ("");
            count = 0;
        }
    };

    History history;

    void recordBlock (int channels, int size)
    {
        auto& out = history.blocks;
        out << "block " << history.count++ << ": " << channels << " channels, " << size << " samples\n  parameters:";
        const auto& params = processor.getParameters();
        // The filler -1 lies outside the normalised range, so after a restart each parameter
        // counts as changed and is written once. Later calls leave the size and the stored values
        // as they are.
        history.values.resize ((size_t) params.size(), -1.0f);
        for (int i = 0; i < params.size(); ++i)
        {
            // Read once, because the automation thread may move the parameter between two reads,
            // and the stored and printed values must agree.
            const float value = params[i]->getValue();
            if (value == history.values[(size_t) i])
                continue;

            history.values[(size_t) i] = value;
            const auto* withId = dynamic_cast<const juce::AudioProcessorParameterWithID*> (params[i]);
            out << ' ' << (withId != nullptr ? withId->paramID : juce::String (i)) << '=' << value;
        }

        out << "\n  midi:";
        for (const auto metadata : midi)
        {
            out << " @" << metadata.samplePosition;
            for (int b = 0; b < metadata.numBytes; ++b)
                out << ' ' << juce::String::toHexString (metadata.data[b]);
            out << ';';
        }
        out << '\n';
    }

    std::string replay() const
    {
        return "at " + std::to_string (history.rate) + " Hz since its prepare (parameters normalised 0..1):\n" + history.blocks.str();
    }

    // A failed ASSERT returns only from this helper, so the test has to ask HasFatalFailure()
    // afterwards.
    void expectCleanAudio (const juce::AudioBuffer<float>& buffer)
    {
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                const float x = buffer.getSample (ch, i);
                ASSERT_TRUE (std::isfinite (x)) << "channel " << ch << " sample " << i << '\n' << replay();
                ASSERT_LT (std::abs (x), 16.0f) << "channel " << ch << " sample " << i << '\n' << replay();
                // Accepts zero and normal numbers only; a subnormal, below about 1.2e-38 in size,
                // fails although it is finite.
                ASSERT_TRUE (x == 0.0f || std::fpclassify (x) == FP_NORMAL) << "channel " << ch << " sample " << i << '\n' << replay();
            }
    }
};
} // namespace

TEST_F (ProcessorStressTest, SurvivesRandomMidiBlocksRatesAndConcurrentParameterChanges)
{
    std::atomic<bool> running { true };
    std::thread automation ([this, &running]
    {
        // The thread has a generator of its own, as std::mt19937 must not be shared between
        // threads without a lock.
        std::mt19937 r (7u);
        const auto& params = processor.getParameters();
        while (running.load())
        {
            auto* p = params[(int) (r() % (unsigned) params.size())];
            p->setValueNotifyingHost (std::uniform_real_distribution<float> (0.0f, 1.0f) (r));
            std::this_thread::yield();
        }
    });

    // Zero and a negative rate are included on purpose. The bounds 7 and 5 in the draws below are
    // the last indices of these two arrays and must change with them.
    const double rates[] = { 8000.0, 22050.0, 44100.0, 96000.0, 192000.0, 384000.0, 0.0, -1.0 };
    const int blockSizes[] = { 0, 1, 7, 64, 512, 8192 };

    for (const double rate : rates)
    {
        prepare (rate);
        history.restart (rate);
        for (int b = 0; b < 60; ++b)
        {
            const int size = blockSizes[uniform (0, 5)];
            juce::AudioBuffer<float> buffer (uniform (1, 4), size);
            addRandomMidi (size);
            recordBlock (buffer.getNumChannels(), size);
            render (buffer);
            expectCleanAudio (buffer);
            // Leaves the loop instead of returning: destroying a std::thread that hasn't been
            // joined ends the program, so control must reach the join at the end.
            if (HasFatalFailure())
                break;

            // Blocks 0 to 30 run at the listed rate and 31 to 59 at the drawn one. The history
            // restarts too, since a replay begins at the latest prepare.
            if (b == 30)
            {
                // A re-prepare between blocks, at any rate.
                const double next = rates[uniform (0, 7)];
                prepare (next);
                history.restart (next);
            }
        }

        if (HasFatalFailure())
            break;
    }

    running.store (false);
    automation.join();
}
