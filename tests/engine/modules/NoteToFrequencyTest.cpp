/*
 * Checks the conversion from key and footage to frequency against the steps of a divided master
 * clock. The twelve keys from 72 to 83 are compared with measured values, and other keys and
 * footages follow from them by powers of two. The remaining tests cover clamping of bad input and
 * scaling by ratio and clock.
 */
#include <gtest/gtest.h>

#include "tuning/NoteToFrequency.h"

#include <cmath>

namespace
{
double frequency (int key, int feetIndex)
{
    return jq04::noteToFrequency (key, feetIndex, 1.0, jq04::kMasterClockHz);
}

// The index rises as the footage halves, so each step up doubles the frequency.
constexpr int k32Feet = 0;
constexpr int k16Feet = 1;
constexpr int k8Feet = 2;
constexpr int k4Feet = 3;
} // namespace

TEST (NoteToFrequency, TopOctaveAtEightFeetIsTheDividedClock)
{
    // Frequencies and their deviation from equal temperament (A = 440 Hz), as measured on
    // the divider.
    struct Case
    {
        int key;
        double hz;
        double centsFromEqual;
    };
    const Case cases[] = {
        { 72, 523.5886, 1.12 }, { 73, 554.6314, 0.83 }, { 74, 587.1203, -0.62 },
        { 75, 622.2694, 0.04 }, { 76, 658.7876, -1.23 }, { 77, 698.1182, -0.84 },
        { 78, 740.4842, 1.16 }, { 79, 783.9204, -0.16 }, { 80, 830.3062, -0.63 },
        { 81, 879.7602, -0.47 }, { 82, 932.3704, 0.08 }, { 83, 988.1813, 0.73 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.key);
        const double f = frequency (c.key, k8Feet);
        EXPECT_NEAR (f, c.hz, 5.0e-5);

        const double equal = 440.0 * std::pow (2.0, (c.key - 69) / 12.0);
        // An octave has 1200 cents: key 72 at 523.5886 Hz against an equal-tempered 523.2511 Hz is
        // 1.12 cents sharp.
        EXPECT_NEAR (1200.0 * std::log2 (f / equal), c.centsFromEqual, 0.005);
    }
}

TEST (NoteToFrequency, KeysAndFootagesAcrossTheRange)
{
    // Each value is checked to the digits it is quoted with.
    struct Case
    {
        int key;
        int feetIndex;
        double hz;
        double tolerance;
    };
    // Key 127 lies four octaves above key 79, so 783.9204 * 16 gives 12542.73.
    const Case cases[] = {
        { 69, k8Feet, 439.8801, 5.0e-5 },   { 69, k4Feet, 879.7602, 5.0e-5 },
        { 69, k16Feet, 219.94005, 5.0e-6 }, { 69, k32Feet, 109.9700, 5.0e-5 },
        { 60, k8Feet, 261.7943, 5.0e-5 },   { 0, k8Feet, 8.1811, 5.0e-5 },
        { 127, k8Feet, 12542.73, 0.005 },   { 127, k4Feet, 25085.45, 0.005 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "key " << c.key << " feet index " << c.feetIndex);
        EXPECT_NEAR (frequency (c.key, c.feetIndex), c.hz, c.tolerance);
    }
}

TEST (NoteToFrequency, OctavesAndFootagesAreExactPowersOfTwo)
{
    // The bound keeps key + 12 within range, where clamping would break the ratio. Scaling a
    // double by a power of two is exact, which allows equality without a tolerance.
    for (int key = 0; key + 12 <= 127; ++key)
    {
        SCOPED_TRACE (key);
        EXPECT_EQ (frequency (key + 12, k8Feet), 2.0 * frequency (key, k8Feet));
        EXPECT_EQ (frequency (key, k4Feet), 2.0 * frequency (key, k8Feet));
        EXPECT_EQ (frequency (key, k16Feet), 0.5 * frequency (key, k8Feet));
        EXPECT_EQ (frequency (key, k32Feet), 0.25 * frequency (key, k8Feet));
    }

    EXPECT_EQ (frequency (84, k8Feet), 2.0 * frequency (72, k8Feet));
}

TEST (NoteToFrequency, OutOfRangeKeysAndFootagesSoundAsTheNearestValidOne)
{
    // Low keys are clamped, not wrapped into an octave: -5 sounds as key 0, not as key 7.
    EXPECT_EQ (frequency (-5, k8Feet), frequency (0, k8Feet));
    EXPECT_EQ (frequency (-1000, k8Feet), frequency (0, k8Feet));
    EXPECT_EQ (frequency (200, k8Feet), frequency (127, k8Feet));
    EXPECT_EQ (frequency (60, -1), frequency (60, k32Feet));
    EXPECT_EQ (frequency (60, 7), frequency (60, k4Feet));
}

TEST (NoteToFrequency, RatioAndClockScaleTheResult)
{
    const double plain = frequency (64, k8Feet);
    EXPECT_DOUBLE_EQ (jq04::noteToFrequency (64, k8Feet, 1.5, jq04::kMasterClockHz), 1.5 * plain);
    EXPECT_DOUBLE_EQ (jq04::noteToFrequency (64, k8Feet, 1.0, 2.0 * jq04::kMasterClockHz), 2.0 * plain);
    // Key 72 at eight feet divides the clock by 1072, so a clock of 1072 Hz gives exactly 1 Hz.
    EXPECT_DOUBLE_EQ (jq04::noteToFrequency (72, k8Feet, 1.0, 1072.0), 1.0);
}
