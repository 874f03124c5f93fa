#include "OscillatorTestSupport.h"
#include "data/RecordedWaveforms.h"

#include "oscillators/WavetableOsc.h"
#include "oscillators/WavetablePwm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace jq04
{
namespace
{

using test::N;

constexpr double kRate = 44100.0;

/** Sawtooth cycles whose shape changes from cycle to cycle (a growing rounding), so that a jump
    between cycles or levels would show as a step. */
std::vector<float> morphingSawtooths()
{
    std::vector<float> cycles;
    cycles.reserve (68 * (size_t) N);
    for (int n = 0; n < 68; ++n)
    {
        std::vector<std::complex<double>> harmonics (kHighestHarmonic + 1);
        for (int k = 1; k <= kHighestHarmonic; ++k)
            harmonics[(size_t) k] = { 0.0, -2.0 / (std::numbers::pi * k) / (1.0 + n * k * 1e-3) };
        const auto cycle = test::cycleFromHarmonics (0.0, harmonics);
        cycles.insert (cycles.end(), cycle.begin(), cycle.end());
    }
    return cycles;
}

class Playback : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        sawCycles = test::repeatCycle (test::naiveSawtooth(), 68);
        sawTables = test::buildOscTables (kRate, sawCycles.data());
        morphCycles = morphingSawtooths();
        morphTables = test::buildOscTables (kRate, morphCycles.data());

        // PWM from naive components: B a sawtooth, A its negative; B(t) + A(t + w) is a pulse.
        const auto saw = test::naiveSawtooth();
        std::vector<float> negated (saw.size());
        for (size_t i = 0; i < saw.size(); ++i)
            negated[i] = -saw[i];
        pwmA = test::repeatCycle (negated, 69 * 5);
        pwmB = test::repeatCycle (saw, 69 * 5);
        pwmTables = test::buildPwmTables (kRate, pwmA.data(), pwmB.data());
    }

    static inline std::vector<float> sawCycles, morphCycles, pwmA, pwmB;
    static inline std::shared_ptr<WavetableOsc::Tables> sawTables, morphTables;
    static inline std::shared_ptr<WavetablePwm::Tables> pwmTables;
};

/** The largest spectral line of the block that lies away from every harmonic of f, relative to
    the fundamental: aliases and interpolation images. */
double largestInharmonicLine (const std::vector<double>& block, double f)
{
    const auto spectrum = test::windowedSpectrum (block);
    const double binHz = kRate / (double) block.size();
    const double fundamental = spectrum[(size_t) std::lround (f / binHz)];

    double worst = 0.0;
    for (size_t bin = 1; bin < spectrum.size(); ++bin)
    {
        const double hz = (double) bin * binHz;
        const double nearestHarmonic = std::round (hz / f) * f;
        if (std::abs (hz - nearestHarmonic) > 6.0 * binHz) // outside the window's main lobe
            worst = std::max (worst, spectrum[bin]);
    }
    return worst / fundamental;
}

// Bound for every folded component: -80 dB below the fundamental.
constexpr double kAliasBound = 1e-4;
constexpr size_t kBlock = 4096;

TEST_F (Playback, HighSawtoothFoldsNothingBack)
{
    WavetableOsc osc;
    osc.tables = sawTables;

    for (double f : { 1250.0, 2345.6, 3520.0, 5123.4, 7777.7, 10500.0 })
    {
        std::vector<double> block (kBlock);
        double phase = 0.0;
        for (auto& x : block)
        {
            x = osc.render (phase, f);
            phase += f / kRate;
            phase -= std::floor (phase);
        }
        const double worst = largestInharmonicLine (block, f);
        EXPECT_LT (worst, kAliasBound) << f << " Hz";
        RecordProperty ("sawtooth_" + std::to_string ((int) f) + "_Hz_dB", std::to_string (20.0 * std::log10 (worst)));
    }
}

TEST_F (Playback, HighPwmFoldsNothingBack)
{
    WavetablePwm osc;
    osc.tables = pwmTables;

    for (double f : { 1250.0, 3520.0, 6400.0, 9876.5 })
        for (double width : { 0.2, 0.35, 0.48 })
        {
            std::vector<double> block (kBlock);
            double phase = 0.0;
            for (auto& x : block)
            {
                x = osc.render (phase, f, width);
                phase += f / kRate;
                phase -= std::floor (phase);
            }
            const double worst = largestInharmonicLine (block, f);
            EXPECT_LT (worst, kAliasBound) << f << " Hz, width " << width;
            RecordProperty ("pwm_" + std::to_string ((int) f) + "_Hz_width_" + std::to_string (width) + "_dB",
                            std::to_string (20.0 * std::log10 (worst)));
        }
}

TEST_F (Playback, ContinuousAcrossCyclePairs)
{
    WavetableOsc osc;
    osc.tables = morphTables;
    const float* F = kMk2TriangleFrequencies;

    // Exactly at F[e + 1] the next pair starts with weight 0, where the old pair had weight 1.
    for (int e : { 3, 20, 40, 60 })
    {
        const double boundary = F[e + 1];
        const double below = std::nextafter (boundary, 0.0);
        for (double phase : { 0.0, 0.1234, 0.5, 0.9 })
            EXPECT_NEAR (osc.readTables (phase, below), osc.readTables (phase, boundary), 1e-5) << "pair " << e;
    }
}

TEST_F (Playback, LevelChangesOnlyDropTheTopHarmonics)
{
    WavetableOsc osc;
    osc.tables = sawTables;

    // Where 0.48 * rate / f falls below 512, level 13 replaces level 12 for both cycles of the
    // pair at once: the sample loses harmonics 484..512 of a sawtooth, a small change and no step.
    const double atLimit = 0.48 * kRate / 512.0;
    for (double phase : { 0.1, 0.3, 0.77 })
    {
        const double full = osc.readTables (phase, atLimit);
        const double fewer = osc.readTables (phase, std::nextafter (atLimit, 1e9));
        EXPECT_NE (full, fewer);
        EXPECT_NEAR (full, fewer, 0.05);
    }
}

TEST_F (Playback, BelowTheFirstAndAboveTheLastCycle)
{
    WavetableOsc osc;
    osc.tables = morphTables;

    // Below the first cycle it sounds alone; below 1 Hz reads as 1 Hz.
    EXPECT_EQ (osc.readTables (0.25, 0.3), osc.readTables (0.25, 1.0));
    EXPECT_EQ (osc.readTables (0.25, 15.0), osc.readTables (0.25, 20.0));

    // Far above the last cycle only the mean and the fundamental remain.
    const double f = 0.48 * kRate / 1.5;
    for (double phase : { 0.0, 0.25, 0.6 })
        EXPECT_NEAR (osc.readTables (phase, f), static_cast<double> (morphTables->fundamentalAmp[67]) * -std::sin (2.0 * std::numbers::pi * phase), 2e-3);
}

TEST_F (Playback, PwmLatchesTheWidthOncePerCycleAtLowNotes)
{
    WavetablePwm osc;
    osc.tables = pwmTables;

    osc.render (0.2, 30.0, 0.25);                 // the first read latches
    EXPECT_EQ (osc.latchedWidth, 0.25);
    EXPECT_EQ (osc.quantisedWidth, 64.0 / 256.0);

    // Mid-cycle the width moves: the output stays that of the latched width. Every column
    // holds the same components here, so the width acts only through the shifted read, and
    // B(p) + A(p + w) is the ramp's fall over w, -2w.
    const float moved = osc.render (0.4, 30.0, 0.3);
    EXPECT_EQ (osc.latchedWidth, 0.25);

    WavetablePwm latched, live;
    latched.tables = live.tables = pwmTables;
    latched.render (0.2, 30.0, 0.25);
    live.render (0.2, 30.0, 0.3);
    EXPECT_NEAR (moved, latched.render (0.4, 30.0, 0.25), 1e-6);
    EXPECT_NEAR (moved, -0.5, 0.01);
    EXPECT_NEAR (live.render (0.4, 30.0, 0.3), -0.6, 0.01); // what the live width would give

    osc.render (0.05, 30.0, 0.3011);              // the phase wrapped
    EXPECT_EQ (osc.latchedWidth, 0.3011);
    EXPECT_EQ (osc.quantisedWidth, 77.0 / 256.0);

    // Above 48 Hz the live width moves the shifted read at once.
    WavetablePwm high, reference;
    high.tables = reference.tables = pwmTables;
    high.render (0.2, 48.01, 0.25);
    reference.render (0.2, 48.01, 0.3);
    EXPECT_EQ (high.render (0.4, 48.01, 0.3), reference.render (0.4, 48.01, 0.3));
}

TEST (PwmCorrection, MovesTheCorrectedHarmonicsToTheQuantisedWidth)
{
    // A holds harmonic L only, B nothing: the output is A at the shifted phase, with L moved
    // from the latched width to the width rounded to 1/256.
    for (int j : { 0, 2 })
    {
        const int L = kPwmCorrectionHarmonics[j];
        std::vector<std::complex<double>> harmonics ((size_t) L + 1);
        harmonics[(size_t) L] = { 0.5, 0.0 };
        const auto a = test::repeatCycle (test::cycleFromHarmonics (0.0, harmonics), 69 * 5);
        const std::vector<float> b (a.size(), 0.0f);
        const auto tables = test::buildPwmTables (kRate, a.data(), b.data());

        // Phase and width on table samples, so that the reads need no interpolation.
        const double width = 617.0 / N;
        const double quantised = 77.0 / 256.0;
        for (double phase : { 205.0 / N, 758.0 / N, 1638.0 / N })
        {
            WavetablePwm osc;
            osc.tables = tables;
            const double out = osc.render (phase, 20.0, width);
            EXPECT_NEAR (out, 0.5 * std::cos (2.0 * std::numbers::pi * L * (phase + quantised)), 1e-4) << "L " << L;

            // At 48.01 Hz the live width is used and nothing is corrected.
            WavetablePwm live;
            live.tables = tables;
            if (L <= 430)
            {
                EXPECT_NEAR (live.render (phase, 48.01, width), 0.5 * std::cos (2.0 * std::numbers::pi * L * (phase + width)), 1e-4);
            }
        }
    }
}

} // namespace
} // namespace jq04
