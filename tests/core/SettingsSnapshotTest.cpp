/*
 * Checks how readVoiceSettings turns the processor's parameter tree into one plain record of voice
 * settings. Each test sets parameters in their own units, takes a record and compares its fields.
 * The record holds the values of the moment it was read, so a test that changes a parameter has to
 * read again to see the effect.
 */
#include <gtest/gtest.h>

#include "PluginProcessor.h"
#include "SettingsSnapshot.h"

namespace
{
class SettingsSnapshotTest : public testing::Test
{
protected:
    // GoogleTest builds a new fixture for each test, so each one starts from a processor with its
    // default parameters.
    ZORVELJQ04Processor processor;

    void set (const char* id, float value)
    {
        auto* p = processor.apvts.getParameter (id);
        // An unknown id ends this helper before the null pointer is used; the test itself fails
        // but continues.
        ASSERT_NE (p, nullptr) << id;
        // The host interface takes values from 0 to 1, so a value such as -7.5 for pitch is
        // converted first.
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }
};
} // namespace

TEST_F (SettingsSnapshotTest, DefaultParametersOverrideTheRecordDefaults)
{
    const auto s = readVoiceSettings (processor.apvts);
    EXPECT_FLOAT_EQ (s.pwmSpeed, 2.0f);
    EXPECT_FLOAT_EQ (s.vcaEgDepth, 0.2f);
    EXPECT_EQ (s.vcaRank, 0);
    EXPECT_EQ (s.wave, 3);
    EXPECT_EQ (s.noiseFloor, 1);
    // The last test expects -1 as well after setting thump to 0, so this field does not follow
    // that parameter.
    EXPECT_FLOAT_EQ (s.thumpAmount, -1.0f);
}

TEST_F (SettingsSnapshotTest, HighPassRankFollowsTheModel)
{
    // The two models get different ranks, so reading the wrong one shows: filterMode 1 must give
    // 2, and filterMode 0 must give 1. Both parameters keep their values throughout; the model
    // alone decides which of them reaches vcaRank.
    set ("vcaRankMkI", 1.0f);
    set ("vcaRankMkII", 2.0f);

    set ("filterMode", 1.0f);
    auto s = readVoiceSettings (processor.apvts);
    EXPECT_EQ (s.filterMode, 1);
    EXPECT_EQ (s.model, 1);
    EXPECT_EQ (s.vcaRank, 2);

    set ("filterMode", 0.0f);
    s = readVoiceSettings (processor.apvts);
    EXPECT_EQ (s.filterMode, 0);
    EXPECT_EQ (s.model, 0);
    EXPECT_EQ (s.vcaRank, 1);
}

TEST_F (SettingsSnapshotTest, EveryFieldComesFromItsOwnParameter)
{
    // The continuous parameters get values that all differ from each other, so two fields fed from
    // swapped parameters would fail. Those whose defaults the first test checks are moved off
    // them: wave from 3 to 4, pwmSpeed from 2 to 6, noiseFloor from 1 to 0.
    set ("wave", 4.0f);       set ("feet", 0.0f);       set ("pitch", -7.5f);
    set ("tune", 12.3f);      set ("glide", 1.5f);      set ("pwmSpeed", 6.0f);
    set ("cutoff", 0.25f);    set ("resonance", 1.0f);  set ("resonanceC", 0.9f);
    set ("vcfEgDepth", 0.3f); set ("breathVcf", 0.4f);  set ("attack", 1.0f);
    set ("decay", 2.0f);      set ("sustain", 0.1f);    set ("release", 3.0f);
    set ("vcaEgDepth", 0.7f); set ("vcaMode", 1.0f);    set ("breathVca", 0.6f);
    set ("volume", 0.5f);     set ("lfoSpeed", 10.0f);  set ("modDepth", 0.35f);
    set ("modDest", 1.0f);    set ("voiceMode", 1.0f);  set ("panMode", 2.0f);
    set ("spread", 0.15f);    set ("age", 0.45f);       set ("noiseFloor", 0.0f);
    set ("glideRelease", 1.0f); set ("vcfKeyTrack", 0.55f); set ("vcfKeyTune", 1.0f);
    set ("egLoop", 1.0f);     set ("lfoAudio", 1.0f);   set ("thump", 0.0f);

    const auto s = readVoiceSettings (processor.apvts);
    // Whole-number fields are compared exactly. The others have been turned into a 0 to 1 float
    // and back, which costs some precision, so wide ranges such as tune are allowed 1e-4 and most
    // 0 to 1 ranges 1e-6.
    EXPECT_EQ (s.wave, 4);          EXPECT_EQ (s.feet, 0);             EXPECT_NEAR (s.pitch, -7.5f, 1e-4f);
    EXPECT_NEAR (s.tune, 12.3f, 1e-4f); EXPECT_NEAR (s.glide, 1.5f, 1e-4f); EXPECT_NEAR (s.pwmSpeed, 6.0f, 1e-4f);
    EXPECT_NEAR (s.cutoff, 0.25f, 1e-6f); EXPECT_EQ (s.resonance, 1); EXPECT_NEAR (s.resonanceC, 0.9f, 1e-6f);
    EXPECT_NEAR (s.vcfEgDepth, 0.3f, 1e-6f); EXPECT_NEAR (s.breathVcf, 0.4f, 1e-6f); EXPECT_NEAR (s.attack, 1.0f, 1e-4f);
    EXPECT_NEAR (s.decay, 2.0f, 1e-4f); EXPECT_NEAR (s.sustain, 0.1f, 1e-6f); EXPECT_NEAR (s.release, 3.0f, 1e-4f);
    EXPECT_NEAR (s.vcaEgDepth, 0.7f, 1e-6f); EXPECT_EQ (s.vcaMode, 1); EXPECT_NEAR (s.breathVca, 0.6f, 1e-6f);
    EXPECT_NEAR (s.volume, 0.5f, 1e-5f); EXPECT_NEAR (s.lfoSpeed, 10.0f, 1e-4f); EXPECT_NEAR (s.modDepth, 0.35f, 1e-6f);
    EXPECT_EQ (s.modDest, 1);       EXPECT_EQ (s.voiceMode, 1);        EXPECT_EQ (s.panMode, 2);
    EXPECT_NEAR (s.spread, 0.15f, 1e-6f); EXPECT_NEAR (s.age, 0.45f, 1e-6f); EXPECT_EQ (s.noiseFloor, 0);
    EXPECT_EQ (s.glideRelease, 1); EXPECT_NEAR (s.vcfKeyTrack, 0.55f, 1e-6f); EXPECT_EQ (s.vcfKeyTune, 1);
    EXPECT_EQ (s.egLoop, 1);        EXPECT_EQ (s.lfoAudio, 1);         EXPECT_EQ (s.thump, 0);
    EXPECT_FLOAT_EQ (s.thumpAmount, -1.0f);
}
