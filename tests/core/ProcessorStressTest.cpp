// Hostile hosts: random MIDI of every kind, odd block sizes and sample rates, re-prepares
// between blocks and parameter changes from another thread. Nothing may crash or leave
// the processor as anything but finite, bounded audio.
#include "ProcessorFixture.h"

#include <atomic>
#include <cmath>
#include <random>
#include <thread>

using jq04test::ProcessorFixture;

namespace
{
class ProcessorStressTest : public ProcessorFixture
{
protected:
    // A fixed seed repeats the same MIDI, block sizes and rates in every run; the timing of the
    // other thread still varies.
    std::mt19937 random { 20261221u };

    int uniform (int lo, int hi) { return std::uniform_int_distribution<int> (lo, hi) (random); }

    void addRandomMidi (int blockSize)
    {
        const int events = uniform (0, 12);
        for (int e = 0; e < events; ++e)
        {
            const auto status = (juce::uint8) uniform (0x80, 0xFF);
            const juce::uint8 bytes[] = { status, (juce::uint8) uniform (0, 127), (juce::uint8) uniform (0, 127) };
            // System messages are sent as a lone status byte, program change and channel pressure
            // take one data byte, and the rest take two: 0xC5 gives length 2, 0x93 gives 3.
            const int length = status >= 0xF0 ? 1 : (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 2 : 3;
            // The lower limit of 0 keeps the range valid for an empty block, where blockSize - 1
            // is -1.
            midi.addEvent (bytes, length, uniform (0, std::max (0, blockSize - 1)));
        }

        if (uniform (0, 3) == 0)
        {
            const juce::uint8 sysex[] = { 0xF0, 0x7D, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0xF7 };
            midi.addEvent (sysex, (int) sizeof (sysex), uniform (0, std::max (0, blockSize - 1)));
        }
    }

    void expectCleanAudio (const juce::AudioBuffer<float>& buffer)
    {
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                const float x = buffer.getSample (ch, i);
                ASSERT_TRUE (std::isfinite (x)) << "channel " << ch << " sample " << i;
                ASSERT_LT (std::abs (x), 16.0f);
                // Zero or a normal number: this also rejects subnormals, which isfinite lets
                // through.
                ASSERT_TRUE (x == 0.0f || std::fpclassify (x) == FP_NORMAL);
            }
    }
};
} // namespace

TEST_F (ProcessorStressTest, SurvivesRandomMidiBlocksRatesAndConcurrentParameterChanges)
{
    std::atomic<bool> running { true };
    std::thread automation ([this, &running]
    {
        // The thread has its own generator, because sharing one between threads would be a data
        // race.
        std::mt19937 r (7u);
        const auto& params = processor.getParameters();
        while (running.load())
        {
            auto* p = params[(int) (r() % (unsigned) params.size())];
            p->setValueNotifyingHost (std::uniform_real_distribution<float> (0.0f, 1.0f) (r));
            std::this_thread::yield();
        }
    });

    const double rates[] = { 8000.0, 22050.0, 44100.0, 96000.0, 192000.0, 384000.0, 0.0, -1.0 };
    const int blockSizes[] = { 0, 1, 7, 64, 512, 8192 };

    for (const double rate : rates)
    {
        prepare (rate);
        for (int b = 0; b < 60; ++b)
        {
            const int size = blockSizes[uniform (0, 5)];
            juce::AudioBuffer<float> buffer (uniform (1, 4), size);
            addRandomMidi (size);
            render (buffer);
            expectCleanAudio (buffer);

            // The remaining 29 blocks of this round then run at the newly drawn rate, which may be
            // 0 or negative.
            if (b == 30)
                prepare (rates[uniform (0, 7)]); // a re-prepare between blocks, at any rate
        }
    }

    // The thread uses the fixture's processor, so it must end before the fixture is destroyed. A
    // return before the join would destroy a running std::thread and terminate the program; fatal
    // assertions in expectCleanAudio leave only that helper.
    running.store (false);
    automation.join();
}
