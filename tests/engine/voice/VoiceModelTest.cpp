// The model latch and crossfade, and the idle tick that keeps a Mark II filter ringing.

#include "VoiceTestSupport.h"
#include "oscillators/WavetableCache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

namespace jq04::test
{
namespace
{

constexpr int kKey = 60;

// 2.5 ms at 48 kHz.
constexpr int kFadeSamples = 120;

class VoiceCrossfade : public ::testing::Test
{
protected:
    void SetUp() override
    {
        prepareStill (voice, withModel (0));
        voice.noteOn (kKey);
        renderSamples (voice, samplesIn (0.2));
    }

    Voice voice;
};

// Counts samples until the condition holds, at most a second's worth; returns the count and
// the last sample rendered.
template <typename Condition>
std::pair<int, float> renderUntil (Voice& voice, Condition done)
{
    float last = 0.0f;
    for (int n = 1; n <= static_cast<int> (kRate); ++n)
    {
        last = voice.renderSample();
        if (done())
            return { n, last };
    }

    return { -1, last };
}

TEST_F (VoiceCrossfade, ASwitchFadesOutThenChangesModelAndFadesIn)
{
    const auto tableSetsBefore = builtTableSets();
    voice.update (withModel (1));
    EXPECT_EQ (voice.crossfadeDir, -1);

    double previousGain = voice.crossfadeGain;
    const auto [fadeOut, atSilence] = renderUntil (voice, [&]
    {
        EXPECT_LT (voice.crossfadeGain, previousGain);
        previousGain = voice.crossfadeGain;
        return voice.filterModel != 0;
    });

    // 2.5 ms, give or take the rounding of the last step; the switch happens at silence (but for
    // what the age high-pass still holds).
    EXPECT_GE (fadeOut, kFadeSamples);
    EXPECT_LE (fadeOut, kFadeSamples + 1);
    EXPECT_LT (std::abs (atSilence), 1.0e-3f);
    EXPECT_EQ (voice.oscModel, 1);
    EXPECT_EQ (voice.crossfadeDir, 1);

    const auto [fadeIn, unused] = renderUntil (voice, [&] { return voice.crossfadeDir == 0; });
    EXPECT_GE (fadeIn, kFadeSamples);
    EXPECT_LE (fadeIn, kFadeSamples + 1);
    EXPECT_EQ (voice.crossfadeGain, 1.0);
    EXPECT_TRUE (voice.oscillators.model);

    // The switch ran in the render, on the audio thread in the processor: the voice's prepare
    // had built the other model's sets, so it only looked them up.
    EXPECT_EQ (builtTableSets(), tableSetsBefore);

    const auto afterSwitch = renderSamples (voice, samplesIn (0.05));
    EXPECT_GT (rms (afterSwitch, 0, afterSwitch.size()), 0.05);
}

TEST_F (VoiceCrossfade, SwitchingBackDuringTheFadeOutFadesBackInWithoutASwitch)
{
    voice.update (withModel (1));
    renderSamples (voice, kFadeSamples / 2);
    const double lowest = voice.crossfadeGain;

    voice.update (withModel (0));
    EXPECT_EQ (voice.crossfadeDir, 1);

    renderSamples (voice, kFadeSamples / 2 + 1);
    EXPECT_EQ (voice.crossfadeDir, 0);
    EXPECT_EQ (voice.crossfadeGain, 1.0);
    EXPECT_EQ (voice.filterModel, 0);
    EXPECT_EQ (voice.oscModel, 0);
    EXPECT_FALSE (voice.oscillators.model);
    EXPECT_NEAR (lowest, 0.5, 1.0e-9);
}

TEST (VoiceModel, AnIdleVoiceLatchesANewModelAtOnce)
{
    Voice voice;
    prepareStill (voice, withModel (0));

    voice.update (withModel (1));

    EXPECT_EQ (voice.filterModel, 1);
    EXPECT_EQ (voice.oscModel, 1);
    EXPECT_EQ (voice.crossfadeDir, 0);
    EXPECT_EQ (voice.crossfadeGain, 1.0);
}

// The processor's tick of an idle Mark II voice: env 0, LFOs at rest.
float idleTick (Voice& voice)
{
    return voice.renderFiltered (0.0, -1.0, 0.0, -1.0, true);
}

TEST (VoiceIdleTick, BelowFullResonanceTheOscillatorRunsIntoTheFilter)
{
    auto settings = withModel (1);
    settings.resonanceC = 0.9f;
    Voice voice;
    prepareStill (voice, settings);

    const double phaseBefore = voice.oscillators.phase;
    std::vector<float> ringing (samplesIn (0.1));
    for (auto& s : ringing)
        s = idleTick (voice);

    EXPECT_NE (voice.oscillators.phase, phaseBefore);
    EXPECT_GT (rms (ringing, ringing.size() / 2, ringing.size()), 0.01);
    EXPECT_TRUE (voice.isIdle());
}

TEST (VoiceIdleTick, AtFullResonanceTheSourceStandsStillAndTheFilterRingsAlone)
{
    auto settings = withModel (1);
    settings.resonanceC = 1.0f;
    settings.cutoff = 0.5f;
    Voice voice;
    prepareStill (voice, settings);

    const double phaseBefore = voice.oscillators.phase;
    std::vector<float> ringing (samplesIn (1.0));
    for (auto& s : ringing)
        s = idleTick (voice);

    EXPECT_EQ (voice.oscillators.phase, phaseBefore);
    EXPECT_GT (peak (ringing, ringing.size() - samplesIn (0.1), ringing.size()), 0.3);
    EXPECT_TRUE (voice.isIdle());
}

} // namespace
} // namespace jq04::test
