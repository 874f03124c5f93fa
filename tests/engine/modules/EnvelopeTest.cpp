/*
 * Drives the envelope one sample at a time and compares its levels, stage changes and segment
 * lengths with closed-form results. A helper fills in the times and derives the coefficients; a
 * test then writes the stage, and often the level, directly in place of a note event, and calls
 * step until something changes. Attack, decay and release each move by a fixed fraction of the
 * remaining distance to a target, so their length follows from a logarithm and can be expected to
 * the exact sample.
 */
#include <gtest/gtest.h>

#include "modulation/Envelope.h"

#include <cmath>

using jq04::Envelope;
using jq04::EnvelopeStage;

namespace
{
Envelope makeEnvelope (double sampleRate, double attack, double decay, double sustain, double release,
                       bool loop = false)
{
    Envelope e;
    e.sampleRate = sampleRate;
    e.attack = attack;
    e.decay = decay;
    e.sustain = sustain;
    e.release = release;
    e.loop = loop;
    // Comes last because the coefficients are derived from the rate and times set above. Stage and
    // level keep their defaults, so a test sets them afterwards.
    e.updateCoefficients();
    return e;
}

// Steps until the stage changes (at most limit steps) and returns the number of steps taken.
int stepsUntilStageLeaves (Envelope& e, EnvelopeStage stage, int limit = 10'000'000)
{
    // A result equal to limit can mean that the stage never changed, so callers check the stage as
    // well.
    int steps = 0;
    while (e.stage == stage && steps < limit)
    {
        e.step();
        ++steps;
    }
    return steps;
}

// Samples a one-pole segment with coefficient c needs to cover the fraction of its distance.
int samplesToCover (double remainingFraction, double c)
{
    // After n samples (1 - c)^n of the distance is left, so the ratio is rounded up to the first
    // whole sample at or past the goal. The first argument is the part still left, not the part
    // covered: 1/3 with c = 1 - exp (-1/441) gives 484.49, so 485. c must be below 1, where log
    // (0) would make the result 0.
    return static_cast<int> (std::ceil (std::log (remainingFraction) / std::log (1.0 - c)));
}
} // namespace

TEST (Envelope, CoefficientsFollowTheTimesAndTheRate)
{
    struct Case
    {
        double seconds;
        double sampleRate;
        double coefficient;
    };
    // A time t gives 1 - exp (-1 / (t * rate)), and 0.01 s at 44100 Hz is 441 samples. Zero and
    // negative times give 1, which reaches the target in a single step.
    const Case cases[] = {
        { 0.0, 44100.0, 1.0 },
        { -1.0, 44100.0, 1.0 },
        { 0.01, 44100.0, 1.0 - std::exp (-1.0 / 441.0) },
        { 0.2, 96000.0, 1.0 - std::exp (-1.0 / 19200.0) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.seconds << " s at " << c.sampleRate);
        Envelope e = makeEnvelope (c.sampleRate, c.seconds, c.seconds, 0.5, c.seconds);
        EXPECT_DOUBLE_EQ (e.attackCoeff, c.coefficient);
        EXPECT_DOUBLE_EQ (e.decayCoeff, c.coefficient);
        EXPECT_DOUBLE_EQ (e.releaseCoeff, c.coefficient);
    }
}

TEST (Envelope, AttackReachesTheTopAfterLnThreeTimeConstants)
{
    // The attack charges toward 1.5, so it covers two thirds of the way in the attack time
    // times ln 3 (from level 0).
    for (double sampleRate : { 44100.0, 96000.0 })
    {
        SCOPED_TRACE (sampleRate);
        Envelope e = makeEnvelope (sampleRate, 0.01, 0.2, 0.5, 0.2);
        e.stage = EnvelopeStage::attack;

        const int steps = stepsUntilStageLeaves (e, EnvelopeStage::attack);
        EXPECT_EQ (steps, samplesToCover (1.0 / 3.0, e.attackCoeff));
        EXPECT_NEAR (steps / sampleRate, 0.01 * std::log (3.0), 2.0 / sampleRate);
        EXPECT_EQ (e.stage, EnvelopeStage::decay);
        // The last step passes 1 on its way to 1.5, so exact equality shows that the level is
        // clamped.
        EXPECT_EQ (e.level, 1.0);
    }
}

TEST (Envelope, ZeroAttackJumpsToTheTopInOneSample)
{
    Envelope e = makeEnvelope (44100.0, 0.0, 0.2, 0.5, 0.2);
    e.stage = EnvelopeStage::attack;
    // A coefficient of 1 lands on the target 1.5, which is clamped to 1.0.
    EXPECT_EQ (e.step(), 1.0);
    EXPECT_EQ (e.stage, EnvelopeStage::decay);
}

TEST (Envelope, DecaySettlesOnTheSustainLevel)
{
    Envelope e = makeEnvelope (48000.0, 0.01, 0.2, 0.4, 0.2);
    e.stage = EnvelopeStage::decay;
    e.level = 1.0;

    double last = 1.0;
    int steps = 0;
    while (e.stage == EnvelopeStage::decay)
    {
        last = e.level;
        e.step();
        ++steps;
    }

    // The step before the end was still above the threshold sustain + 1e-4.
    EXPECT_GT (last, 0.4 + 1.0e-4);
    // The distance is 0.6 and the decay ends when 1e-4 is left: ln (6000) * 9600, rounded up to
    // 83516 samples. That last step snaps the level to exactly 0.4.
    EXPECT_EQ (steps, samplesToCover (1.0e-4 / 0.6, e.decayCoeff));
    EXPECT_EQ (e.stage, EnvelopeStage::sustain);
    EXPECT_EQ (e.level, 0.4);
}

TEST (Envelope, SustainFollowsALevelChangeAtOnce)
{
    Envelope e = makeEnvelope (44100.0, 0.01, 0.2, 0.7, 0.2);
    e.stage = EnvelopeStage::sustain;
    e.level = 0.7;
    // Changed without updateCoefficients, since the sustain stage reads the value on the step
    // itself and does not glide to it.
    e.sustain = 0.25;
    EXPECT_EQ (e.step(), 0.25);
    EXPECT_EQ (e.stage, EnvelopeStage::sustain);
}

TEST (Envelope, SustainOfOneEndsTheDecayAtOnce)
{
    Envelope e = makeEnvelope (44100.0, 0.0, 0.2, 1.0, 0.2);
    e.stage = EnvelopeStage::attack;
    e.step();
    // The first step completes the attack. On the second the level is already below 1 + 1e-4, so
    // the 0.2 s decay lasts one sample.
    EXPECT_EQ (e.step(), 1.0);
    EXPECT_EQ (e.stage, EnvelopeStage::sustain);
}

TEST (Envelope, LoopReturnsToAttackJustAboveTheSustainLevel)
{
    for (double sustain : { 0.0, 0.5, 0.9 })
    {
        SCOPED_TRACE (sustain);
        Envelope e = makeEnvelope (44100.0, 0.005, 0.05, sustain, 0.2, true);
        e.stage = EnvelopeStage::attack;
        // A looping decay turns back when 1 % of the way from the sustain level to the top is
        // left, for example at 0.505 for sustain 0.5.
        const double threshold = sustain + 0.01 * (1.0 - sustain);

        for (int cycle = 0; cycle < 3; ++cycle)
        {
            stepsUntilStageLeaves (e, EnvelopeStage::attack);
            ASSERT_EQ (e.stage, EnvelopeStage::decay);
            ASSERT_EQ (e.level, 1.0);

            double last = e.level;
            while (e.stage == EnvelopeStage::decay)
            {
                last = e.level;
                e.step();
            }

            // Back to attack with the level left where the decay step put it.
            ASSERT_EQ (e.stage, EnvelopeStage::attack);
            // These three checks pin the turn to the first step at or below the threshold and show
            // that the level is not snapped to sustain, as it is when a decay ends there.
            EXPECT_GT (last, threshold);
            EXPECT_LE (e.level, threshold);
            EXPECT_GT (e.level, sustain);

            // The new attack starts from there.
            const double from = e.level;
            EXPECT_GT (e.step(), from);
        }
    }
}

TEST (Envelope, LoopAtSustainOneAlternatesAtTheTop)
{
    Envelope e = makeEnvelope (44100.0, 0.01, 0.2, 1.0, 0.2, true);
    e.stage = EnvelopeStage::decay;
    e.level = 1.0;

    for (int i = 0; i < 6; ++i)
    {
        // With sustain at 1 the loop threshold is 1 too, so a decay step turns to attack at once.
        // The attack step heads for 1.5, is clamped to 1 and turns back, so only the stage
        // alternates.
        const EnvelopeStage expected = i % 2 == 0 ? EnvelopeStage::attack : EnvelopeStage::decay;
        EXPECT_EQ (e.step(), 1.0);
        EXPECT_EQ (e.stage, expected);
    }
}

TEST (Envelope, LoopAboveSustainPointNineNineEndsInSustainWhenTheDecayLandsBetweenThresholds)
{
    // Sustain 0.995: the loop threshold (0.99505) lies below the sustain threshold (0.9951).
    struct Case
    {
        double decayCoeff;
        EnvelopeStage after;
    };
    // One step from 1.0 lands on 1 - 0.005 * decayCoeff. When the level passes both thresholds in
    // the same step, the return to attack takes priority.
    const Case cases[] = {
        { 0.985, EnvelopeStage::sustain },   // one step lands on 0.995075, between the two
        { 0.995, EnvelopeStage::attack },    // one step lands on 0.995025, below both
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.decayCoeff);
        Envelope e = makeEnvelope (44100.0, 0.01, 0.2, 0.995, 0.2, true);
        e.decayCoeff = c.decayCoeff;
        e.stage = EnvelopeStage::decay;
        e.level = 1.0;
        e.step();
        EXPECT_EQ (e.stage, c.after);
    }

    // A slow decay always crosses the sustain threshold first: the loop stops.
    Envelope slow = makeEnvelope (44100.0, 0.01, 0.2, 0.995, 0.2, true);
    slow.stage = EnvelopeStage::decay;
    slow.level = 1.0;
    // Near the thresholds a step of this decay is far smaller than the gap of 5e-5 between them,
    // so it cannot jump over the gap.
    stepsUntilStageLeaves (slow, EnvelopeStage::decay);
    EXPECT_EQ (slow.stage, EnvelopeStage::sustain);
    EXPECT_EQ (slow.level, 0.995);
}

TEST (Envelope, ReleaseFallsExponentiallyAndReachesIdle)
{
    const double sampleRate = 44100.0;
    Envelope e = makeEnvelope (sampleRate, 0.01, 0.2, 0.5, 0.2);
    e.stage = EnvelopeStage::release;
    e.level = 0.5;

    const int quarterSecond = static_cast<int> (0.25 * sampleRate);
    for (int i = 0; i < quarterSecond; ++i)
        e.step();
    EXPECT_NEAR (e.level, 0.5 * std::exp (-0.25 / 0.2), 1.0e-4);

    const int steps = quarterSecond + stepsUntilStageLeaves (e, EnvelopeStage::release);
    // Counts both loops from level 0.5: the release ends when 1e-4 is left, after ln (5000) = 8.52
    // time constants, about 1.70 s.
    EXPECT_EQ (steps, samplesToCover (1.0e-4 / 0.5, e.releaseCoeff));
    EXPECT_NEAR (steps / sampleRate, 0.2 * std::log (0.5 / 1.0e-4), 0.001);
    EXPECT_EQ (e.stage, EnvelopeStage::idle);
    EXPECT_EQ (e.level, 0.0);
    EXPECT_EQ (e.step(), 0.0);
}

TEST (Envelope, ANewAttackDuringReleaseStartsFromTheCurrentLevel)
{
    Envelope e = makeEnvelope (44100.0, 0.01, 0.2, 0.5, 0.2);
    e.stage = EnvelopeStage::release;
    e.level = 0.6;
    for (int i = 0; i < 1000; ++i)
        e.step();

    const double from = e.level;
    e.stage = EnvelopeStage::attack;
    const double next = e.step();
    // The retriggered attack continues from about 0.536. Clearing the level first would make the
    // output jump.
    EXPECT_DOUBLE_EQ (next, from + (1.5 - from) * e.attackCoeff);
}

TEST (Envelope, IdleAndUnknownStagesGiveSilence)
{
    for (int stage : { 0, 5, -1 })
    {
        SCOPED_TRACE (stage);
        Envelope e = makeEnvelope (44100.0, 0.01, 0.2, 0.5, 0.2);
        e.stage = static_cast<EnvelopeStage> (stage);
        // A level above zero shows that step clears the stored level too, and does not just return
        // 0.
        e.level = 0.3;
        EXPECT_EQ (e.step(), 0.0);
        EXPECT_EQ (e.level, 0.0);
    }
}
