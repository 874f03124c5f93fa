/*
 * Checks that the oscillator bank connects its five waves to the tables and spur profiles of the
 * selected model, keeps its running state when the model changes, and renders bounded samples. Two
 * helpers repeat the order in which the voice prepares the bank and switches its model. Tables
 * come from a shared cache, so the tests compare addresses, not contents. The pulse and PWM waves
 * share one spur generator in Mark II but not in Mark I.
 */
#include "data/RecordedWaveforms.h"
#include "oscillators/OscillatorBank.h"
#include "oscillators/WavetableCache.h"

#include <gtest/gtest.h>

namespace jq04
{
namespace
{

constexpr double kRate = 44100.0;

/** The voice's preparation of its bank. */
void prepareLikeTheVoice (OscillatorBank& bank, double rate)
{
    bank.sampleRate = rate;
    bank.phase = 0.0;
    bank.frequency = bank.targetFrequency = 110.0;
    bank.glideCoeff = 1.0;
    bank.triangle.prepare (rate);
    bank.prepare (rate);
    // The triangle has its own model flag. If it differs, the triangle has to be prepared again to
    // fetch the tables and spur profile of the bank's model.
    if (bank.model != bank.triangle.model)
    {
        bank.triangle.model = bank.model;
        bank.triangle.prepare (bank.triangle.sampleRate);
    }
    // Builds the tables of both models at this rate, so that a later model switch finds them in
    // the cache.
    prepareAllTables (rate);
}

/** The voice's model switch. */
void switchModel (OscillatorBank& bank, bool model)
{
    if (model == bank.model)
        return;
    // The model has to be set before prepare, which picks the data by it. Phase and frequency are
    // left alone so that a sounding note carries on.
    bank.model = model;
    if (model != bank.triangle.model)
    {
        bank.triangle.model = model;
        bank.triangle.prepare (bank.triangle.sampleRate);
    }
    bank.prepare (bank.sampleRate);
}

struct Binding
{
    bool model;
    const float* square;
    const float* sawtooth;
    const float* pulse;
    const float* pwmA;
    const SpurProfile* squareProfile;
    const SpurProfile* sawtoothProfile;
    const SpurProfile* pulseProfile;
    const SpurProfile* triangleProfile;
};

const Binding kBindings[] = {
    { false, kMk1SquareCycles, kMk1SawtoothCycles, kMk1PulseCycles, kMk1PwmTableA,
      &kSpursSquareMk1, &kSpursSawtoothMk1, &kSpursPulseMk1, &kSpursTriangleMk1 },
    { true, kMk2SquareCycles, kMk2SawtoothCycles, kMk2PulseCycles, kMk2PwmTableA,
      &kSpursSquareMk2, &kSpursSawtoothMk2, &kSpursPulseMk2, &kSpursTriangleMk2 },
};

TEST (OscillatorBank, DefaultsPlayTheSawtooth)
{
    const OscillatorBank bank;
    EXPECT_EQ (bank.waveIndex, 1);
    EXPECT_EQ (bank.frequency, 110.0);
    EXPECT_EQ (bank.glideCoeff, 1.0);
    EXPECT_EQ (bank.pulseWidth, 0.5);
    EXPECT_FALSE (bank.model);
    // Phases run from 0 up to 1, so -1 cannot be mistaken for a phase that was rendered.
    EXPECT_EQ (bank.pwm.lastPhase, -1.0);
    EXPECT_EQ (bank.square.spurs, nullptr);
    EXPECT_EQ (bank.squareSpurs.profile, nullptr);
}

TEST (OscillatorBank, BindsEveryOscillatorToTheDataOfItsModel)
{
    for (const Binding& b : kBindings)
    {
        OscillatorBank bank;
        bank.model = b.model;
        prepareLikeTheVoice (bank, kRate);

        // Equal addresses show that the oscillator holds the cached object itself and not a second
        // copy of the data.
        const auto expectSet = [] (const auto& tables, const auto& expected) { EXPECT_EQ (tables.get(), expected.get()); };
        expectSet (bank.square.tables, WavetableOsc::getTables (kRate, nullptr, b.square));
        expectSet (bank.sawtooth.tables, WavetableOsc::getTables (kRate, nullptr, b.sawtooth));
        expectSet (bank.pulse.tables, WavetableOsc::getTables (kRate, nullptr, b.pulse));
        expectSet (bank.pwm.tables, WavetablePwm::getTables (kRate, nullptr, nullptr, b.pwmA, nullptr));
        expectSet (bank.triangle.tables, WavetableTriangle::getTables (kRate, b.model));

        // The oscillators point at generators inside the same bank, so these addresses are tied to
        // where the bank lives.
        EXPECT_EQ (bank.square.spurs, &bank.squareSpurs);
        EXPECT_EQ (bank.sawtooth.spurs, &bank.sawtoothSpurs);
        EXPECT_EQ (bank.pulse.spurs, &bank.pulseSpurs);
        EXPECT_EQ (bank.pwm.spurs, b.model ? &bank.pulseSpurs : &bank.pwmSpurs);

        EXPECT_EQ (bank.squareSpurs.profile, b.squareProfile);
        EXPECT_EQ (bank.sawtoothSpurs.profile, b.sawtoothProfile);
        EXPECT_EQ (bank.pulseSpurs.profile, b.pulseProfile);
        // This profile is the Mark II pulse one under both models, although the PWM wave uses this
        // generator only in Mark I.
        EXPECT_EQ (bank.pwmSpurs.profile, &kSpursPulseMk2);
        EXPECT_EQ (bank.triangle.spurs.profile, b.triangleProfile);
        EXPECT_EQ (bank.triangle.model, b.model);
    }
}

TEST (OscillatorBank, ModelSwitchOnlyLooksUpAndKeepsThePhaseAndLatch)
{
    OscillatorBank bank;
    prepareLikeTheVoice (bank, kRate);
    bank.phase = 0.37;
    // Leaves a latched width of 0.3 and a last phase of 0.37, which a reset during the switch
    // would lose.
    bank.pwm.render (0.37, 30.0, 0.3);

    switchModel (bank, true);

    // Fetched from what prepareAllTables built: the cache holds the same objects.
    EXPECT_EQ (bank.square.tables, WavetableOsc::getTables (kRate, nullptr, kMk2SquareCycles));
    EXPECT_EQ (bank.pwm.tables, WavetablePwm::getTables (kRate, nullptr, nullptr, kMk2PwmTableA, nullptr));
    EXPECT_EQ (bank.triangle.tables, WavetableTriangle::getTables (kRate, true));
    EXPECT_EQ (bank.phase, 0.37);
    EXPECT_EQ (bank.pwm.latchedWidth, 0.3);
    EXPECT_EQ (bank.pwm.lastPhase, 0.37);
}

TEST (OscillatorBank, MarkTwoPulseAndPwmShareOneRunningGenerator)
{
    OscillatorBank bank;
    bank.model = true;
    prepareLikeTheVoice (bank, kRate);
    ASSERT_EQ (bank.pwm.spurs, bank.pulse.spurs);

    for (int i = 0; i < 100; ++i)
        bank.pulse.render (i / 100.0, 220.0);
    const double phaseAfterPulse = bank.pulseSpurs.phases[0];
    const uint32_t seedAfterPulse = bank.pulseSpurs.seed;
    EXPECT_GT (phaseAfterPulse, 0.0);

    bank.pwm.render (0.0, 220.0, 0.3);
    // One PWM sample moves the shared phase by exactly one increment from where the pulse left it.
    // Rendering both waves for the same sample would therefore advance the spurs twice.
    EXPECT_NEAR (bank.pulseSpurs.phases[0], phaseAfterPulse + bank.pulseSpurs.increments[0], 1e-12);
    EXPECT_NE (bank.pulseSpurs.seed, seedAfterPulse);
    EXPECT_EQ (bank.pwmSpurs.phases[0], 0.0); // the Mark I generator stays untouched
}

TEST (OscillatorBank, EveryWaveRendersFiniteBoundedSamples)
{
    for (const Binding& b : kBindings)
    {
        OscillatorBank bank;
        bank.model = b.model;
        prepareLikeTheVoice (bank, kRate);

        for (double f : { 0.5, 30.0, 440.0, 3520.0, 15000.0 })
        {
            double phase = 0.0;
            for (int i = 0; i < 2000; ++i)
            {
                // The phase is advanced and wrapped into 0 to 1 before rendering, because the
                // oscillators take it from the caller. At 15000 Hz it moves about a third of a
                // cycle per sample.
                phase += f / kRate;
                phase -= std::floor (phase);
                // The order gives the wave number in the failure message, from 0 for triangle to 4
                // for PWM. The PWM width sweeps from 0.105 to just under 0.5.
                const float samples[] = { bank.triangle.render (phase, f), bank.sawtooth.render (phase, f),
                                          bank.square.render (phase, f), bank.pulse.render (phase, f),
                                          bank.pwm.render (phase, f, 0.105 + 0.395 * i / 2000.0) };
                for (size_t w = 0; w < std::size (samples); ++w)
                {
                    ASSERT_TRUE (std::isfinite (samples[w]));
                    ASSERT_LT (std::abs (samples[w]), 3.0f) << f << " Hz, wave " << w << ", model " << b.model << ", i " << i;
                }
            }
        }
    }
}

} // namespace
} // namespace jq04
