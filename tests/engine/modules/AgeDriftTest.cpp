/*
 * Checks the slow random walks that AgeDrift produces and the random generator beneath them.
 * prepare derives coefficients, normalisers and the loop step from the sample rate and draws seeds
 * if there are none yet; tick then advances the three walks from one shared generator state. Most
 * tests fix the seed first, so that their results can be repeated exactly. The statistical test
 * runs at very low rates, and the last tests cover the self-seeding and the bare generator
 * functions.
 */
#include <gtest/gtest.h>

#include "modulation/AgeDrift.h"

#include <cmath>
#include <numbers>

using jq04::AgeDrift;

namespace
{
// Marking the drift as seeded before prepare keeps prepare from replacing these values with random
// ones.
AgeDrift seededDrift (uint32_t seed3, double offset = 0.25)
{
    AgeDrift d;
    d.seed3 = seed3;
    d.offset = offset;
    d.seeded = true;
    return d;
}

// A one-pole low-pass with pole e scales the variance of white noise by (1 - e) / (1 + e). The
// root of the inverse restores the original power.
double normaliserFromCorner (double hz, double sampleRate)
{
    const double e = std::exp (-2.0 * std::numbers::pi * hz / sampleRate);
    return std::sqrt ((1.0 + e) / (1.0 - e));
}
} // namespace

TEST (AgeDrift, CoefficientsNormalisersAndLoopStepFollowTheRate)
{
    struct Case
    {
        double sampleRate;
        double norm1, norm2, norm3;
        double loopStep;
    };
    // The loop step is 44100 / rate, so 96000 Hz gives 0.459375. A higher rate makes the walks
    // smoother per sample and the normalisers larger.
    const Case cases[] = {
        { 44100.0, 529.86, 418.89, 264.93, 1.0 },
        { 96000.0, 781.76, 618.04, 390.88, 0.459375 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.sampleRate);
        AgeDrift d = seededDrift (1u);
        d.prepare (c.sampleRate);

        EXPECT_EQ (d.sampleRate, c.sampleRate);
        // For corners this low 1 - exp (-x) would subtract two nearly equal numbers, and expm1
        // keeps the digits: x is about 7.1e-6 at 44100 Hz.
        EXPECT_NEAR (d.coeff1, -std::expm1 (-2.0 * std::numbers::pi * 0.05 / c.sampleRate), 1.0e-9 * d.coeff1);
        EXPECT_NEAR (d.coeff2, -std::expm1 (-2.0 * std::numbers::pi * 0.08 / c.sampleRate), 1.0e-9 * d.coeff2);
        EXPECT_NEAR (d.coeff3, -std::expm1 (-2.0 * std::numbers::pi * 0.2 / c.sampleRate), 1.0e-9 * d.coeff3);
        EXPECT_NEAR (d.norm1, c.norm1, 0.01);
        EXPECT_NEAR (d.norm2, c.norm2, 0.01);
        EXPECT_NEAR (d.norm3, c.norm3, 0.01);
        EXPECT_NEAR (d.norm1, normaliserFromCorner (0.05, c.sampleRate), 1.0e-6 * d.norm1);
        EXPECT_NEAR (d.norm3, normaliserFromCorner (0.2, c.sampleRate), 1.0e-6 * d.norm3);
        EXPECT_EQ (d.loopStep, c.loopStep);
        EXPECT_EQ (d.loopPosition, 0.0);
    }

    AgeDrift at44k = seededDrift (1u);
    at44k.prepare (44100.0);
    EXPECT_NEAR (at44k.coeff1, 7.1238e-6, 1.0e-10);
}

TEST (AgeDrift, OneGeneratorFeedsTheThreeWalksInTurn)
{
    // The first three xorshift steps from 0x1234567 and their uniform values.
    AgeDrift d = seededDrift (0x1234567u);
    d.prepare (44100.0);
    d.tick();

    // From a walk at zero, the first step is simply the uniform value times the coefficient, which
    // exposes the order in which the walks draw.
    EXPECT_DOUBLE_EQ (d.walk1, 0.6913344264030457 * d.coeff1);
    EXPECT_DOUBLE_EQ (d.walk2, 0.921498715877533 * d.coeff2);
    EXPECT_DOUBLE_EQ (d.walk3, 0.15619780123233795 * d.coeff3);
    // One tick leaves the state of the third draw: 0x13fe4a29 / 2^31 is 0.1562, the value the
    // third walk received.
    EXPECT_EQ (d.seed3, 0x13fe4a29u);
}

TEST (AgeDrift, TheSameSeedGivesTheSameWalks)
{
    AgeDrift a = seededDrift (0xC0FFEEu);
    AgeDrift b = seededDrift (0xC0FFEEu);
    // Differs from the shared seed in one bit only.
    AgeDrift other = seededDrift (0xC0FFEFu);
    for (AgeDrift* d : { &a, &b, &other })
        d->prepare (48000.0);

    for (int i = 0; i < 200'000; ++i)
    {
        a.tick();
        b.tick();
        other.tick();
    }

    EXPECT_EQ (a.walk1, b.walk1);
    EXPECT_EQ (a.walk2, b.walk2);
    EXPECT_EQ (a.walk3, b.walk3);
    EXPECT_EQ (a.seed3, b.seed3);
    EXPECT_NE (a.walk1, other.walk1);
    EXPECT_NE (a.walk3, other.walk3);
}

TEST (AgeDrift, NormalisedWalksHaveThePowerOfUniformNoise)
{
    // Low rates make the walks fast enough to measure: thousands of time constants.
    for (double sampleRate : { 20.0, 50.0 })
    {
        SCOPED_TRACE (sampleRate);
        AgeDrift d = seededDrift (0x2468ACEu);
        d.prepare (sampleRate);
        // Lets the walks forget their start at zero. The slowest corner, 0.05 Hz, has a time
        // constant of about 64 samples at 20 Hz and 159 at 50 Hz.
        for (int i = 0; i < 10'000; ++i)
            d.tick();

        constexpr int count = 4'000'000;
        double sum[3] {}, sumSquares[3] {};
        for (int i = 0; i < count; ++i)
        {
            d.tick();
            const double values[3] = { d.norm1 * d.walk1, d.norm2 * d.walk2, d.norm3 * d.walk3 };
            for (int k = 0; k < 3; ++k)
            {
                sum[k] += values[k];
                sumSquares[k] += values[k] * values[k];
            }
        }

        for (int k = 0; k < 3; ++k)
        {
            SCOPED_TRACE (k + 1);
            const double mean = sum[k] / count;
            // Uniform noise from -1 to 1 has a variance of 1/3. The mean is subtracted because a
            // slow walk still averages slightly off zero over a finite run.
            EXPECT_NEAR (sumSquares[k] / count - mean * mean, 1.0 / 3.0, 0.01);
        }
    }
}

TEST (AgeDrift, PrepareKeepsTheSeedsAndTheWalks)
{
    AgeDrift d = seededDrift (0xABCDEFu, -0.5);
    d.prepare (44100.0);
    for (int i = 0; i < 1000; ++i)
        d.tick();
    // Moved off zero so that the reset by the second prepare can be seen.
    d.loopPosition = 1234.5;

    const AgeDrift before = d;
    d.prepare (96000.0);

    EXPECT_EQ (d.offset, -0.5);
    EXPECT_EQ (d.seed3, before.seed3);
    EXPECT_EQ (d.walk1, before.walk1);
    EXPECT_EQ (d.walk2, before.walk2);
    EXPECT_EQ (d.walk3, before.walk3);
    EXPECT_LT (d.coeff1, before.coeff1);
    EXPECT_GT (d.norm1, before.norm1);
    EXPECT_EQ (d.loopStep, 0.459375);
    EXPECT_EQ (d.loopPosition, 0.0);
}

TEST (AgeDrift, AnUnseededDriftSeedsItselfOnce)
{
    AgeDrift a;
    AgeDrift b;
    a.prepare (44100.0);
    b.prepare (44100.0);

    EXPECT_TRUE (a.seeded);
    EXPECT_NE (a.seed3, 0u);
    EXPECT_GE (a.offset, -1.0);
    EXPECT_LE (a.offset, 1.0);
    // Two drifts seeded from the random source differ (a collision is a 1 in 2^32 event).
    EXPECT_TRUE (a.seed3 != b.seed3 || a.offset != b.offset);

    // The second prepare runs at another rate, yet it must find the drift seeded and keep both
    // values.
    const uint32_t seed3 = a.seed3;
    const double offset = a.offset;
    a.prepare (48000.0);
    EXPECT_EQ (a.seed3, seed3);
    EXPECT_EQ (a.offset, offset);
}

TEST (Xorshift32, StepsAndUniformValues)
{
    EXPECT_EQ (jq04::xorshift32 (0x9e3779b9u), 0x510c4619u);
    EXPECT_EQ (jq04::xorshift32 (0x510c4619u), 0xe02e553eu);
    // Zero maps to itself, so a generator seeded with 0 would stay stuck; this is why a drawn
    // seed3 must not be 0.
    EXPECT_EQ (jq04::xorshift32 (0u), 0u);

    EXPECT_EQ (jq04::uniformFromState (0x80000000u), -1.0f);
    // The state is read as a signed 32-bit number over 2^31. The largest one falls just short of
    // 1, but a float cannot hold the difference and rounds to exactly 1.
    EXPECT_EQ (jq04::uniformFromState (0x7fffffffu), 1.0f);
    EXPECT_EQ (jq04::uniformFromState (0x40000000u), 0.5f);
    EXPECT_EQ (jq04::uniformFromState (0xc0000000u), -0.5f);
}
