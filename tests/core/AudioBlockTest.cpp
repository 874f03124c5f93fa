/*
 * Tests how the processor treats one audio block: where in it MIDI events take effect, how
 * controllers and mode changes reach the voice slots, and how the output is laid out for different
 * channel counts. Most tests queue events or set parameters through the fixture, render a block
 * and then look at the buffer or directly at the slots' state. A parameter or event shows only
 * after the next render, so the order of set, noteOn and render is part of each test. The channel
 * test builds its own processors instead, because it compares separate instances.
 */
#include "ProcessorFixture.h"

#include "data/RecordedWaveforms.h"

#include <cmath>

using jq04test::ProcessorFixture;

namespace
{
// The noise floor is turned off for every test here, since it would put non-zero samples ahead of
// the first note. The one test that is about the noise floor turns it on again.
class AudioBlockTest : public ProcessorFixture
{
protected:
    void SetUp() override
    {
        ProcessorFixture::SetUp();
        set ("noiseFloor", 0.0f);
    }

    // Looks at the left channel only and compares with exact zero, so even the faintest output
    // counts as sound. Returns -1 when the whole channel is silent.
    int firstNonSilentSample (const juce::AudioBuffer<float>& buffer)
    {
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (buffer.getSample (0, i) != 0.0f)
                return i;
        return -1;
    }
};
} // namespace

// The note is placed 100 samples into the block. The equality fails for an early start as well as
// a late one, so events must not be moved to the block's start.
TEST_F (AudioBlockTest, NotesStartAtTheirExactSample)
{
    juce::AudioBuffer<float> buffer (2, kBlock);
    noteOn (69, 100);
    render (buffer);

    EXPECT_EQ (firstNonSilentSample (buffer), 100);
    EXPECT_EQ (slot (0).note, 69);
    EXPECT_TRUE (slot (0).gated);
}

TEST_F (AudioBlockTest, VelocityZeroIsANoteOff)
{
    juce::AudioBuffer<float> buffer (2, kBlock);
    noteOn (60);
    render (buffer);
    // The same key again, at sample 10 with velocity 0, which MIDI defines as a note-off. The
    // envelope has to enter its release, not start anew.
    noteOn (60, 10, 0);
    render (buffer);

    EXPECT_FALSE (slot (0).gated);
    EXPECT_EQ (slot (0).voice.envelope.stage, jq04::EnvelopeStage::release);
}

TEST_F (AudioBlockTest, AllNotesOffAndAllSoundOffReleaseEverySlot)
{
    // Controller 120 is All Sound Off and 123 All Notes Off. Both are expected to release the
    // voices; neither may cut them to idle at once.
    for (const int cc : { 120, 123 })
    {
        SCOPED_TRACE (cc);
        set ("voiceMode", 1.0f);
        juce::AudioBuffer<float> buffer (2, kBlock);
        for (int key = 60; key < 64; ++key)
            noteOn (key);
        render (buffer);

        controller (cc, 0, 5);
        render (buffer);

        // Only four keys are held for eight slots, so the unused ones may be idle. The stricter
        // loop below requires release from the four that were playing.
        for (int i = 0; i < 8; ++i)
        {
            EXPECT_FALSE (slot (i).gated);
            EXPECT_EQ (slot (i).note, -1);
            EXPECT_TRUE (slot (i).voice.noteStack.empty());
            const auto stage = slot (i).voice.envelope.stage;
            EXPECT_TRUE (stage == jq04::EnvelopeStage::release || stage == jq04::EnvelopeStage::idle);
        }
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (slot (i).voice.envelope.stage, jq04::EnvelopeStage::release) << "slot " << i;
    }
}

TEST_F (AudioBlockTest, BendWheelAndBreathScaleAndReachOnlyTheActiveSlots)
{
    struct Case { int bend; double semitones; };
    // The 14-bit bend value is centred on 0x2000 = 8192 and spans 12 semitones. 0x3FFF is 16383,
    // so (16383 - 8192) / 8192 * 12 gives about 11.9985: full upward bend stops just short of the
    // octave.
    const Case bends[] = { { 0x2000, 0.0 }, { 0x0000, -12.0 }, { 0x3FFF, 8191.0 / 8192.0 * 12.0 } };

    juce::AudioBuffer<float> buffer (2, kBlock);
    for (const auto& c : bends)
    {
        bend (c.bend);
        render (buffer);
        EXPECT_DOUBLE_EQ (slot (0).voice.pitchBend, c.semitones);
    }

    controller (1, 127);
    controller (2, 64);
    render (buffer);
    EXPECT_DOUBLE_EQ (slot (0).voice.modWheel, 1.0);
    EXPECT_DOUBLE_EQ (slot (0).voice.breath, 64.0 / 127.0);

    // MONO reaches slot 0 only; POLY leaves the others as they were until new values come.
    EXPECT_DOUBLE_EQ (slot (1).voice.modWheel, 0.0);
    // Switching to POLY does not hand the held wheel position to the other slots; slot 1 stays at
    // 0 although the wheel is at its top.
    set ("voiceMode", 1.0f);
    render (buffer);
    EXPECT_DOUBLE_EQ (slot (1).voice.modWheel, 0.0);
    // The new value is 0, so this shows slot 0 coming down from 1.0; the other slots were at 0
    // already.
    controller (1, 0);
    render (buffer);
    for (int i = 0; i < 8; ++i)
        EXPECT_DOUBLE_EQ (slot (i).voice.modWheel, 0.0);
}

TEST_F (AudioBlockTest, ChannelCountsGetTheMonoSumOrCopiesOfTheLeft)
{
    // Fresh instances with one unit seed render the same voices whatever the channel count.
    auto renderWith = [] (int channels)
    {
        ZORVELJQ04Processor p;
        p.applyUnitSeed (1234u);
        // The values are given in the parameters' own units and converted, because the host
        // interface takes 0 to 1.
        for (const auto& [id, value] : { std::pair { "noiseFloor", 0.0f }, { "voiceMode", 1.0f }, { "panMode", 2.0f } })
            p.apvts.getParameter (id)->setValueNotifyingHost (p.apvts.getParameter (id)->convertTo0to1 (value));
        p.setRateAndBufferSizeDetails (kRate, kBlock);
        p.prepareToPlay (kRate, kBlock);

        juce::AudioBuffer<float> buffer (channels, kBlock);
        juce::MidiBuffer events;
        p.processBlock (buffer, events); // takes up POLY and BINAURAL: one side per voice
        events.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        p.processBlock (buffer, events);
        return buffer;
    };

    const auto stereo = renderWith (2);
    const auto mono = renderWith (1);
    const auto quad = renderWith (4);

    for (int i = 0; i < kBlock; ++i)
    {
        // The mono sum is computed in floating point, so a few units in the last place are
        // tolerated. The other channels are plain copies and must match bit for bit.
        EXPECT_FLOAT_EQ (mono.getSample (0, i), (stereo.getSample (0, i) + stereo.getSample (1, i)) * 0.5f);
        EXPECT_EQ (quad.getSample (0, i), stereo.getSample (0, i));
        EXPECT_EQ (quad.getSample (1, i), stereo.getSample (1, i));
        EXPECT_EQ (quad.getSample (2, i), quad.getSample (0, i));
        EXPECT_EQ (quad.getSample (3, i), quad.getSample (0, i));
    }
}

TEST_F (AudioBlockTest, NoiseFloorPlaysTheLoopAtItsOwnRate)
{
    set ("noiseFloor", 1.0f);
    // Four samples reach loop position 2.75625 at most, so the entry i + 1 read below is never
    // beyond 3 and the loop's wrap stays out of this test.
    juce::AudioBuffer<float> buffer (2, 4);
    render (buffer);

    // Age 0: no wander, so the output is the loop read 44100/48000 entries per sample.
    const double step = 44100.0 / 48000.0;
    for (int n = 0; n < 4; ++n)
    {
        // For n = 1 the position is 0.91875, between the opening entries 0.000621 and 0.000682,
        // which gives about 0.000677.
        const double p = n * step;
        const int i = static_cast<int> (p);
        const double a = jq04::noiseFloorLoop[i], b = jq04::noiseFloorLoop[i + 1];
        const double expected = a + (b - a) * (p - i);
        EXPECT_NEAR (buffer.getSample (0, n), expected, 1e-9);
        EXPECT_EQ (buffer.getSample (1, n), buffer.getSample (0, n));
    }
    EXPECT_DOUBLE_EQ (processor.noiseDrift.loopStep, step);
}

// A block without samples offers no position for an event, so the queued note must leave slot 0
// without a key and its note stack empty.
TEST_F (AudioBlockTest, ZeroLengthBlocksActOnNoMidi)
{
    juce::AudioBuffer<float> empty (2, 0);
    noteOn (60);
    render (empty);
    EXPECT_EQ (slot (0).note, -1);
    EXPECT_TRUE (slot (0).voice.noteStack.empty());
}

TEST_F (AudioBlockTest, ModeChangesReleaseAllVoicesAtTheNextBlock)
{
    for (const char* id : { "voiceMode", "panMode" })
    {
        SCOPED_TRACE (id);
        prepare (kRate);
        set ("voiceMode", 0.0f);
        set ("panMode", 0.0f);
        juce::AudioBuffer<float> buffer (2, kBlock);
        // Takes up the parameter resets before the note starts. On the second pass voiceMode goes
        // back from 1 to 0, and that change would itself release the voice.
        render (buffer);
        noteOn (60);
        render (buffer);
        // Without a gated voice here, the check after the mode change would pass without showing
        // anything.
        ASSERT_TRUE (slot (0).gated);

        set (id, 1.0f);
        render (buffer);
        EXPECT_FALSE (slot (0).gated);
        EXPECT_EQ (slot (0).voice.envelope.stage, jq04::EnvelopeStage::release);
    }
}
