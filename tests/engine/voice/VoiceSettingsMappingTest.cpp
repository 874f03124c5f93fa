// How a block's settings reach the voice: age, coupling corner, glide, LFO rates, pulse width,
// noise mode.

#include "VoiceTestSupport.h"

#include "tuning/NoteToFrequency.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace jq04::test
{
namespace
{

TEST (VoiceAge, ScalesTheHighPassTheSaturationAndTheEnvelopeTimes)
{
    struct Case
    {
        float age;
        double highPassHz;
        double saturation;
        double timeScale;
    };

    // With the age a clamped to 1, the figures fit 0.72 + 154.28a Hz for the corner, 0.06a² for
    // the saturation and 1 - 0.18a for the times. At 0.5 that is 77.86, 0.015 and 0.91.
    const Case cases[] = {
        { 0.0f, 0.72, 0.0, 1.0 },
        { 0.5f, 77.86, 0.015, 0.91 },
        { 1.0f, 155.0, 0.06, 0.82 },
        { 2.0f, 155.0, 0.06, 0.82 },   // clamped to 1
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.age);
        VoiceSettings settings;
        settings.age = c.age;
        settings.attack = 0.5f;
        settings.decay = 1.0f;
        settings.release = 2.0f;
        Voice voice;
        voice.prepare (kRate);
        voice.update (settings);

        EXPECT_NEAR (voice.output.highPassHz, c.highPassHz, 1.0e-9);
        // The tangent is the usual prewarping of a corner frequency for a bilinear filter, so the
        // coefficient depends on the rate given to prepare.
        EXPECT_NEAR (voice.output.highPassCoeff, std::tan (std::numbers::pi * c.highPassHz / kRate), 1.0e-12);
        EXPECT_NEAR (voice.output.saturation, c.saturation, 1.0e-12);
        EXPECT_NEAR (voice.envelope.attack, 0.5 * c.timeScale, 1.0e-9);
        EXPECT_NEAR (voice.envelope.decay, 1.0 * c.timeScale, 1.0e-9);
        EXPECT_NEAR (voice.envelope.release, 2.0 * c.timeScale, 1.0e-9);
        // The scaled time must reach the per-sample coefficient too, not just the stored seconds.
        // At full age the release is 1.64 s or 78720 samples, a coefficient near 1.27e-5, hence
        // the tiny tolerance.
        EXPECT_NEAR (voice.envelope.releaseCoeff, 1.0 - std::exp (-1.0 / (2.0 * c.timeScale * kRate)), 1.0e-15);
        // Sustain is a level, not a time, so age leaves it alone.
        EXPECT_DOUBLE_EQ (voice.envelope.sustain, static_cast<double> (settings.sustain));
    }
}

TEST (VoiceAge, FullAgeCutsLowFrequenciesAtTheOutput)
{
    // A 40 Hz note through the 155 Hz high-pass against the new unit's 0.72 Hz.
    auto renderLowNote = [] (float age)
    {
        VoiceSettings settings;
        settings.age = age;
        settings.wave = 4;   // triangle: little above the fundamental
        settings.feet = 1;   // 32'
        // Rank 2 has the lowest coupling corner, 7.8355 Hz, so the coupling takes little of the
        // low note itself.
        settings.vcaRank = 2;
        Voice voice;
        prepareStill (voice, settings);
        voice.noteOn (60);
        const auto samples = renderSamples (voice, samplesIn (0.5));
        // Only the second half of the render counts, which keeps the start of the note out of the
        // measurement.
        return rms (samples, samplesIn (0.25), samples.size());
    };

    // Both renders differ in age alone, so the level of the wave and the VCA cancels out of the
    // comparison.
    EXPECT_LT (renderLowNote (1.0f), 0.5 * renderLowNote (0.0f));
}

TEST (VoiceSmoothers, AnIdleVoiceStartsAtTheNewTargetsWhileASoundingOneGlidesToThem)
{
    VoiceSettings settings;
    Voice voice;
    prepareStill (voice, settings);

    VoiceSettings moved = settings;
    moved.cutoff = 0.2f;
    moved.resonanceC = 0.7f;
    voice.update (moved);
    // Exact equality, with no sample rendered since the update: an idle voice has nothing to
    // click, so its smoothers jump.
    EXPECT_EQ (voice.cutoffSmooth.stage2, static_cast<double> (moved.cutoff));
    EXPECT_EQ (voice.resonanceSmooth.stage2, static_cast<double> (moved.resonanceC));

    voice.noteOn (60);
    // One sample of a held note makes the voice a sounding one before the next update arrives.
    renderSamples (voice, 1);
    voice.update (settings);
    // Still close to the old 0.2 straight after the update. This tells a glide from a jump only
    // while the default cutoff lies above 0.21.
    EXPECT_LT (voice.cutoffSmooth.stage2, 0.21);

    renderSamples (voice, samplesIn (0.2));
    EXPECT_NEAR (voice.cutoffSmooth.stage2, static_cast<double> (settings.cutoff), 1.0e-3);
}

TEST (VoiceCoupling, CornerOfEachRankAndTheNearestForOthers)
{
    struct Case
    {
        int index;
        double hz;
    };

    // Ranks run from 0 to 2; -3 takes the corner of rank 0 and 9 that of rank 2.
    for (const auto [index, hz] : { Case { -3, 90.36 }, Case { 0, 90.36 }, Case { 1, 50.17 }, Case { 2, 7.8355 }, Case { 9, 7.8355 } })
    {
        EXPECT_NEAR (couplingCutoffHz (index), hz, 0.005) << index;

        VoiceSettings settings;
        settings.vcaRank = index;
        Voice voice;
        voice.prepare (kRate);
        voice.update (settings);
        // The corner was checked against the rounded table above, so the coefficient can be
        // compared tightly with the function's own value.
        EXPECT_DOUBLE_EQ (voice.couplingCoeff, std::tan (std::numbers::pi * couplingCutoffHz (index) / kRate));
    }
}

TEST (VoiceGlide, ShortGlidesJumpAndLongerOnesSetTheTimeConstant)
{
    struct Case
    {
        float glide;
        double coeff;
    };

    // Just above the threshold of 0.1 ms a glide already takes its time.
    const auto coefficient = [] (float glide) { return 1.0 - std::exp (-1.0 / (static_cast<double> (glide) * kRate)); };
    // A coefficient of 1 covers the whole distance in one sample, and 0.1 ms itself still counts
    // as a jump. At 0.12 ms the glide lasts 5.76 samples, which gives about 0.16.
    const Case cases[] = {
        { 0.0f, 1.0 },
        { 1.0e-4f, 1.0 },
        { 1.2e-4f, coefficient (1.2e-4f) },
        { 0.003f, coefficient (0.003f) },
        { 0.1f, coefficient (0.1f) },
    };

    for (const auto& c : cases)
    {
        VoiceSettings settings;
        settings.glide = c.glide;
        Voice voice;
        voice.prepare (kRate);
        voice.update (settings);
        EXPECT_DOUBLE_EQ (voice.oscillators.glideCoeff, c.coeff) << c.glide;
    }
}

TEST (VoiceLfo, AudioRateMapsTheControlRangeOnto20To2000Hz)
{
    struct Case
    {
        float speed;
        int lfoAudio;
        double rate;
    };

    // With lfoAudio off the speed is the rate in Hz; with it on, the ends of the control range,
    // 0.418 and 19.5, land on 20 and 2000 Hz.
    for (const auto [speed, lfoAudio, rate] : { Case { 5.0f, 0, 5.0 }, Case { 0.418f, 1, 20.0 }, Case { 19.5f, 1, 2000.0 } })
    {
        VoiceSettings settings;
        settings.lfoSpeed = speed;
        settings.lfoAudio = lfoAudio;
        Voice voice;
        voice.prepare (kRate);
        voice.update (settings);
        EXPECT_NEAR (voice.lfo.rate, rate, rate * 1.0e-6) << speed;
        // The increment is in cycles per sample: 2000 Hz at 48 kHz is about 0.0417.
        EXPECT_NEAR (voice.lfo.increment, rate / kRate, rate / kRate * 1.0e-6);
    }
}

TEST (VoicePwm, TheWidthSwingsFrom0105To05WithThePwmLfo)
{
    VoiceSettings settings;
    settings.wave = 0;
    Voice voice;
    prepareStill (voice, settings);

    for (const auto& [lfoValue, width] : { std::pair { -1.0, 0.105 }, std::pair { 0.0, 0.3025 }, std::pair { 1.0, 0.5 } })
    {
        // The PWM LFO's value is passed in directly, so the LFO need not run. The width is 0.3025
        // + 0.1975 times that value and follows it within the same sample.
        voice.renderFiltered (0.0, 0.0, 0.5, lfoValue, false);
        EXPECT_NEAR (voice.oscillators.pulseWidth, width, 1.0e-12) << lfoValue;
    }
}

TEST (VoiceNoise, NoiseReplacesTheOscillatorWhosePhaseAndGlideStandStill)
{
    VoiceSettings settings;
    settings.feet = 0;   // "WN"
    settings.glide = 1.0f;
    Voice voice;
    prepareStill (voice, settings);
    EXPECT_TRUE (voice.noiseMode);

    voice.noteOn (60);
    // The first note starts at its own pitch despite the glide of one second, and the frequency is
    // set even though noise is sounding.
    EXPECT_DOUBLE_EQ (voice.oscillators.frequency, noteToFrequency (60, 0, 1.0, kMasterClockHz));   // 32'

    voice.noteOn (72);   // legato: the target moves, the glide would follow
    const double phase = voice.oscillators.phase;
    const double frequency = voice.oscillators.frequency;
    const auto samples = renderSamples (voice, samplesIn (0.2));

    // Exact equality, since neither may move at all. A running glide with a time constant of 1 s
    // would have covered about 18% of the way in these 0.2 s.
    EXPECT_EQ (voice.oscillators.phase, phase);
    EXPECT_EQ (voice.oscillators.frequency, frequency);
    // Silence would also leave phase and frequency still, so the noise itself has to be heard.
    EXPECT_GT (rms (samples, samplesIn (0.1), samples.size()), 0.01);
}

} // namespace
} // namespace jq04::test
