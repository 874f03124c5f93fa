// Note stack, legato and last-note priority, re-attack, the frozen pitch target in release.

#include "VoiceTestSupport.h"

#include "tuning/NoteToFrequency.h"
#include "OfflineRenderer.h"

#include <gtest/gtest.h>

namespace jq04::test
{
namespace
{

constexpr int kKeyA = 60;
constexpr int kKeyB = 67;

// The pitch expected with no bend, glide or drift. The range index 2 has to agree with the default
// settings, because the fixture leaves the range alone.
double plainFrequency (int key)
{
    return noteToFrequency (key, 2, 1.0, kMasterClockHz);
}

// Each test starts from an idle voice with its drift held at zero; without that the pitch
// comparisons to 1e-9 would not hold.
class VoiceNotes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before prepareStill hands the settings to the voice. The short decay lets settle()
        // reach sustain within its 0.3 s.
        settings.decay = 0.02f;
        prepareStill (voice, settings);
    }

    // Renders until the envelope has settled in sustain.
    void settle() { renderSamples (voice, samplesIn (0.3)); }

    VoiceSettings settings;
    Voice voice;
};

TEST_F (VoiceNotes, ReleasingTheLastKeyReturnsToTheOneStillHeldWithoutANewAttack)
{
    voice.noteOn (kKeyA);
    settle();
    voice.noteOn (kKeyB);
    renderSamples (voice, 100);
    EXPECT_EQ (voice.currentKey, kKeyB);
    EXPECT_NEAR (voice.oscillators.targetFrequency, plainFrequency (kKeyB), 1.0e-9);

    voice.noteOff (kKeyB);
    // Taken after the release of key B, so the one sample rendered next must leave the level as it
    // is; a new attack would move it.
    const double levelBefore = voice.envelope.level;
    renderSamples (voice, 1);

    EXPECT_EQ (voice.currentKey, kKeyA);
    EXPECT_EQ (voice.envelope.stage, EnvelopeStage::sustain);
    EXPECT_DOUBLE_EQ (voice.envelope.level, levelBefore);
    EXPECT_NEAR (voice.oscillators.frequency, plainFrequency (kKeyA), 1.0e-9);

    voice.noteOff (kKeyA);
    EXPECT_EQ (voice.envelope.stage, EnvelopeStage::release);
    EXPECT_TRUE (voice.noteStack.empty());
}

// The stack runs from oldest to newest. Taking out an entry below the top leaves the sounding key
// alone, and as no sample is rendered the envelope is still in its first attack.
TEST_F (VoiceNotes, ReleasingTheOlderKeyKeepsTheNewerOne)
{
    voice.noteOn (kKeyA);
    voice.noteOn (kKeyB);
    voice.noteOff (kKeyA);

    EXPECT_EQ (voice.currentKey, kKeyB);
    EXPECT_EQ (voice.noteStack, std::vector<int> { kKeyB });
    EXPECT_EQ (voice.envelope.stage, EnvelopeStage::attack);
}

// The stack goes from A B A to B A, then to B, as each release removes the oldest entry of its
// key. The third release finds no A and must change neither the stack nor the envelope.
TEST_F (VoiceNotes, AKeyPressedTwiceStaysHeldUntilReleasedTwice)
{
    voice.noteOn (kKeyA);
    voice.noteOn (kKeyB);
    voice.noteOn (kKeyA);
    settle();

    voice.noteOff (kKeyA);   // the older of the two
    EXPECT_EQ (voice.noteStack, (std::vector<int> { kKeyB, kKeyA }));
    EXPECT_EQ (voice.currentKey, kKeyA);
    EXPECT_EQ (voice.envelope.stage, EnvelopeStage::sustain);

    voice.noteOff (kKeyA);
    EXPECT_EQ (voice.currentKey, kKeyB);

    voice.noteOff (kKeyA);   // no longer held: nothing happens
    EXPECT_EQ (voice.noteStack, std::vector<int> { kKeyB });
    EXPECT_EQ (voice.envelope.stage, EnvelopeStage::sustain);
}

TEST_F (VoiceNotes, ANoteInReleaseReattacksFromTheCurrentLevelAtTheNewPitch)
{
    voice.noteOn (kKeyA);
    settle();
    voice.noteOff (kKeyA);
    renderSamples (voice, samplesIn (0.1));

    const double releaseLevel = voice.envelope.level;
    // A level well away from both ends is needed, so that a restart from zero or a jump to the top
    // would fail the checks below.
    ASSERT_GT (releaseLevel, 0.1);
    ASSERT_LT (releaseLevel, 0.7);

    voice.noteOn (kKeyB);
    EXPECT_EQ (voice.envelope.stage, EnvelopeStage::attack);
    // No key was held, so the pitch jumps within noteOn, before any sample is rendered.
    EXPECT_DOUBLE_EQ (voice.oscillators.frequency, plainFrequency (kKeyB));

    renderSamples (voice, 1);
    EXPECT_GT (voice.envelope.level, releaseLevel);
    EXPECT_LT (voice.envelope.level, releaseLevel + 0.1);
}

// With glideFromLast set, noteOn leaves the frequency where it was instead of jumping to the key.
// The flag serves one note: noteOn clears it.
TEST_F (VoiceNotes, GlideFromLastKeepsTheStartFrequencyTheProcessorSet)
{
    voice.oscillators.frequency = voice.oscillators.targetFrequency = 300.0;
    voice.glideFromLast = true;

    voice.noteOn (kKeyB);

    EXPECT_DOUBLE_EQ (voice.oscillators.frequency, 300.0);
    EXPECT_FALSE (voice.glideFromLast);
}

// The renderer keeps its voice between calls, and event times count from the start of each call,
// so the bend can be changed between one render and the next.
TEST (VoicePitch, BendDuringTheReleaseDoesNotMoveThePitchButDuringANoteItDoes)
{
    VoiceSettings settings;
    // Long enough that the note is still well above silence when the last 0.5 s is measured.
    settings.release = 2.0f;
    OfflineRenderer renderer (settings, kRate);
    holdDriftStill (renderer.voice);
    auto& voice = renderer.voice;

    const double note = plainFrequency (kKeyA);
    // Bend is in semitones: 2 gives a ratio of 2^(2/12), about 1.122.
    const double bentUp = note * std::exp2 (2.0 / 12.0);

    renderer.render ({ { 0.0, kKeyA, true } }, 0.1);
    voice.pitchBend = 2.0;
    const auto held = renderer.render ({}, 0.5);
    EXPECT_NEAR (measureFrequency (held, samplesIn (0.1), held.size(), bentUp), bentUp, 0.01);

    renderer.render ({ { 0.0, kKeyA, false } }, 0.05);
    // An octave down would halve the frequency if the release still followed the bend.
    voice.pitchBend = -12.0;
    const auto released = renderer.render ({}, 0.5);
    EXPECT_NEAR (measureFrequency (released, 0, released.size(), bentUp), bentUp, 0.01);
}

} // namespace
} // namespace jq04::test
