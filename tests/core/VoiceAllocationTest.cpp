/*
 * Checks which of the eight voice slots a note gets, and the pan gains, key priority and glide
 * start that come with it. Tests send notes or set parameters, render a block, and read the slots
 * only after that, since the processor takes up changes while rendering. Each test starts in POLY
 * with the noise floor off; one that needs another mode sets it and renders once before playing.
 */
#include "ProcessorFixture.h"

using jq04test::ProcessorFixture;

namespace
{
class VoiceAllocationTest : public ProcessorFixture
{
protected:
    juce::AudioBuffer<float> buffer { 2, 64 };

    void SetUp() override
    {
        ProcessorFixture::SetUp();
        set ("noiseFloor", 0.0f);
        set ("voiceMode", 1.0f);
        render (buffer); // takes up POLY
    }

    // Renders after each key, so the notes start one block apart and their age follows the order
    // of the list.
    void play (std::initializer_list<int> keys)
    {
        for (int key : keys)
        {
            noteOn (key);
            render (buffer);
        }
    }

    // Counts gated slots only: a note in release gives -1 even while its slot still sounds.
    int slotOf (int key)
    {
        for (int i = 0; i < 8; ++i)
            if (slot (i).gated && slot (i).note == key)
                return i;
        return -1;
    }
};
} // namespace

TEST_F (VoiceAllocationTest, NinthKeyStealsTheOldestHeldNote)
{
    play ({ 60, 61, 62, 63, 64, 65, 66, 67 });
    const int first = slotOf (60);
    play ({ 72 });
    EXPECT_EQ (slotOf (72), first);
    EXPECT_EQ (slotOf (60), -1);
}

TEST_F (VoiceAllocationTest, ReleasedSlotIsReusedBeforeAHeldOne)
{
    play ({ 60, 61, 62, 63, 64, 65, 66, 67 });
    const int released = slotOf (64);
    noteOff (64);
    render (buffer);
    // The released voice has to be sounding still, otherwise its slot could be picked merely for
    // being idle.
    ASSERT_FALSE (slot (released).voice.isIdle());

    play ({ 72 });
    EXPECT_EQ (slotOf (72), released);
}

TEST_F (VoiceAllocationTest, OfTwoReleasedSlotsTheEarlierStartedOneIsTaken)
{
    play ({ 60, 61, 62, 63, 64, 65, 66, 67 });
    // 65 is released first but 61 started first, so taking the slot of 61 shows that start order
    // decides, not release order.
    const int early = slotOf (61);
    noteOff (65);
    render (buffer);
    noteOff (61);
    render (buffer);

    play ({ 72 });
    EXPECT_EQ (slotOf (72), early);
}

TEST_F (VoiceAllocationTest, BinauralPlaysEachNoteOnTwoSidesAndReleasesBoth)
{
    set ("panMode", 2.0f);
    render (buffer);
    play ({ 60 });

    EXPECT_EQ (slot (0).note, 60);
    EXPECT_EQ (slot (1).note, 60);
    EXPECT_FLOAT_EQ (slot (0).gainLeft, 1.0f);
    EXPECT_NEAR (slot (0).gainRight, 0.0f, 1e-7f);
    EXPECT_NEAR (slot (1).gainLeft, 0.0f, 1e-7f);
    EXPECT_FLOAT_EQ (slot (1).gainRight, 1.0f);

    // Four notes fill the slots; a fifth takes both voices of the oldest.
    play ({ 62, 64, 65, 67 });
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ (slot (i).note, 67) << "slot " << i;

    noteOff (67);
    render (buffer);
    EXPECT_FALSE (slot (0).gated);
    EXPECT_FALSE (slot (1).gated);
}

TEST_F (VoiceAllocationTest, PanGainsFollowThePanMode)
{
    set ("panMode", 1.0f);
    set ("spread", 0.0f);
    render (buffer);
    play ({ 60 });
    // Spread 0 puts the note in the centre: cos and sin of pi/4 are both 0.7071, which keeps the
    // summed power at 1.
    EXPECT_FLOAT_EQ (slot (slotOf (60)).gainLeft, 0.70710677f);
    EXPECT_FLOAT_EQ (slot (slotOf (60)).gainRight, 0.70710677f);

    set ("panMode", 0.0f);
    render (buffer);
    play ({ 62 });
    EXPECT_FLOAT_EQ (slot (slotOf (62)).gainLeft, 1.0f);
    EXPECT_FLOAT_EQ (slot (slotOf (62)).gainRight, 1.0f);
}

TEST_F (VoiceAllocationTest, StereoSpreadKeepsNotesWithinItsRange)
{
    set ("panMode", 1.0f);
    set ("spread", 0.5f);
    render (buffer);
    for (int key = 60; key < 68; ++key)
    {
        play ({ key });
        // Equal gains give the angle pi/4 and so pan 0; a spread of 0.5 allows angles from pi/8 to
        // 3 pi/8.
        const auto& s = slot (slotOf (key));
        // pan = 4/pi * angle - 1, within +-spread
        const double pan = static_cast<double> (std::atan2 (s.gainRight, s.gainLeft)) * 4.0 / juce::MathConstants<double>::pi - 1.0;
        EXPECT_LE (std::abs (pan), 0.5 + 1e-5);
    }
}

TEST_F (VoiceAllocationTest, MonoIsLegatoWithLastNotePriority)
{
    set ("voiceMode", 0.0f);
    render (buffer);

    play ({ 60, 64 });
    noteOff (64);
    render (buffer);
    EXPECT_EQ (slot (0).voice.currentKey, 60);
    // gated is false here although 60 is still held, so slotOf would not find the note; currentKey
    // and the envelope stage show the state in mono.
    EXPECT_FALSE (slot (0).gated);
    EXPECT_NE (slot (0).voice.envelope.stage, jq04::EnvelopeStage::release);

    noteOff (60);
    render (buffer);
    EXPECT_EQ (slot (0).voice.envelope.stage, jq04::EnvelopeStage::release);
}

TEST_F (VoiceAllocationTest, GlideOnReleaseStartsFromTheReleasedPitchOnlyInsideTheWindow)
{
    // release 0.5 s at 48 kHz: the window is 24000 samples. The new note lands on an idle
    // slot, so only the window decides.
    set ("glideRelease", 1.0f);
    set ("release", 0.5f);
    set ("glide", 0.5f);

    struct Case { int samplesAfterRelease; bool glides; };
    for (const auto c : { Case { 23999, true }, Case { 24000, false } })
    {
        SCOPED_TRACE (c.samplesAfterRelease);
        prepare (kRate);
        render (buffer);
        play ({ 48 });
        ASSERT_EQ (slotOf (48), 0);

        juce::AudioBuffer<float> one (2, 1);
        noteOff (48);
        render (one); // the release counts 1 by the next sample
        const double released = processor.lastReleasedFrequency;
        ASSERT_GT (released, 0.0);

        // One sample is already counted, so this block brings the count to exactly 23999 or 24000.
        juce::AudioBuffer<float> rest (2, c.samplesAfterRelease - 1);
        render (rest);
        ASSERT_EQ (processor.samplesSinceRelease, c.samplesAfterRelease);

        noteOn (72);
        render (one);
        ASSERT_EQ (slotOf (72), 1);
        const double start = slot (1).voice.oscillators.frequency;
        // 48 to 72 is two octaves, a factor of 4, so a start above 3 times the released frequency
        // lies near the new note and cannot be a glide from the old one.
        if (c.glides)
            EXPECT_NEAR (start, released, released * 0.01);
        else
            EXPECT_GT (start, released * 3.0);
    }
}
