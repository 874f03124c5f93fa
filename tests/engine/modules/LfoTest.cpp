/*
 * Ticks the triangle LFO and checks its corners, range and rate. A tick first advances the phase
 * by increment, wrapping it below 1, and then reads the wave, so the first value already lies one
 * increment past the start. The caller derives increment from the rates.
 */
#include <gtest/gtest.h>

#include "modulation/Lfo.h"

TEST (Lfo, QuarterCycleStepsVisitTheCorners)
{
    jq04::Lfo lfo;
    lfo.increment = 0.25;

    const double expected[] = { 0.0, 1.0, 0.0, -1.0, 0.0, 1.0, 0.0, -1.0 };
    for (double e : expected)
        EXPECT_DOUBLE_EQ (lfo.tick(), e);
}

TEST (Lfo, FirstValueAfterResetIsJustAboveMinusOne)
{
    jq04::Lfo lfo;
    lfo.rate = 5.0;
    lfo.increment = lfo.rate / lfo.sampleRate;
    EXPECT_DOUBLE_EQ (lfo.tick(), 4.0 * lfo.increment - 1.0);
}

TEST (Lfo, RunsAtItsRateAndStaysInRange)
{
    // 2000 Hz at 48 kHz: a period of 24 samples, one minimum per period.
    jq04::Lfo lfo;
    lfo.sampleRate = 48000.0;
    lfo.rate = 2000.0;
    lfo.increment = lfo.rate / lfo.sampleRate;

    int minima = 0;
    double previous = lfo.tick();
    double beforePrevious = previous;
    for (int i = 0; i < 48000; ++i)
    {
        const double v = lfo.tick();
        ASSERT_GE (v, -1.0);
        ASSERT_LE (v, 1.0);
        ASSERT_GE (lfo.phase, 0.0);
        ASSERT_LT (lfo.phase, 1.0);
        // Strict on the falling side only, so two equal lowest samples count as one minimum.
        if (previous < beforePrevious && previous <= v)
            ++minima;
        beforePrevious = previous;
        previous = v;
    }

    EXPECT_NEAR (minima, 2000, 1);
}
