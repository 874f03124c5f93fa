/*
 * Checks the recorded waveform tables against known figures: sizes, selected frequencies, and the
 * shape of every stored cycle. Two lists of pointers, one for the fixed waves and one for the
 * pulse-width tables, let the same loops run over both models, while small numeric helpers measure
 * a cycle's mean, peak, fundamental and correlation. The pulse-width test goes further and adds
 * the two component tables as an oscillator would, then measures the pulse that results. The tests
 * only read the constant tables, so they can run in any order.
 */
#include <gtest/gtest.h>

#include "data/RecordedWaveforms.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <string>

namespace
{

using namespace jq04;

// Points into flat tables and owns nothing: cycle n starts at cycles + n * cycleLength and belongs
// to frequencies[n].
struct FixedWaveSet
{
    const char* name;
    const float* frequencies;
    const float* cycles;
    // Both bounds are inclusive and cover all cycles of the set, so replacing a single cycle can
    // push a set out of its range.
    double lowestFundamental, highestFundamental;
};

// Mark I and Mark II of one wave side by side.
const FixedWaveSet kFixedWaveSets[] = {
    { "Mk1Triangle", kMk1TriangleFrequencies, kMk1TriangleCycles, 0.819, 0.981 },
    { "Mk2Triangle", kMk2TriangleFrequencies, kMk2TriangleCycles, 0.823, 0.923 },
    { "Mk1Square", kMk1SquareFrequencies, kMk1SquareCycles, 0.601, 1.009 },
    { "Mk2Square", kMk2SquareFrequencies, kMk2SquareCycles, 0.803, 1.235 },
    { "Mk1Sawtooth", kMk1SawtoothFrequencies, kMk1SawtoothCycles, 0.350, 0.543 },
    { "Mk2Sawtooth", kMk2SawtoothFrequencies, kMk2SawtoothCycles, 0.482, 0.713 },
    { "Mk1Pulse", kMk1PulseFrequencies, kMk1PulseCycles, 0.181, 0.232 },
    { "Mk2Pulse", kMk2PulseFrequencies, kMk2PulseCycles, 0.216, 0.272 },
};

// The component tables a and b share one layout, a row per frequency and within it a cycle per
// width. The peak is the largest magnitude in a, which b may reach but not exceed.
struct PwmSet
{
    const char* name;
    const float* frequencies;
    const float* widths;
    const float* a;
    const float* b;
    float peak;
};

const PwmSet kPwmSets[] = {
    { "Mk1Pwm", kMk1PwmFrequencies, kMk1PwmWidths, kMk1PwmTableA, kMk1PwmTableB, 1.4941f },
    { "Mk2Pwm", kMk2PwmFrequencies, kMk2PwmWidths, kMk2PwmTableA, kMk2PwmTableB, 0.7515f },
};

// Takes the first bin of a discrete Fourier transform over one cycle. The factor 2 / cycleLength
// scales it so that a sine of amplitude 1 gives 1, whatever its phase.
double fundamentalAmplitude (const float* cycle)
{
    double re = 0, im = 0;

    for (int s = 0; s < cycleLength; ++s)
    {
        const double angle = 2.0 * std::numbers::pi * s / cycleLength;
        re += static_cast<double> (cycle[s]) * std::cos (angle);
        im -= static_cast<double> (cycle[s]) * std::sin (angle);
    }

    return 2.0 * std::sqrt (re * re + im * im) / cycleLength;
}

// Sums in double, because the means are checked to 1e-7, which a running float sum could miss. n
// must not be 0.
double mean (const float* x, int n)
{
    double sum = 0;
    for (int i = 0; i < n; ++i)
        sum += static_cast<double> (x[i]);
    return sum / n;
}

float largestMagnitude (const float* x, int n)
{
    float peak = 0;
    for (int i = 0; i < n; ++i)
        peak = std::max (peak, std::abs (x[i]));
    return peak;
}

// The float read from the value's own six-decimal text is the value itself.
bool isSixDecimal (float v)
{
    // Ample for values of the tables' size. A much longer text would be cut by snprintf and then
    // read back as a different number.
    char text[32];
    std::snprintf (text, sizeof (text), "%.6f", static_cast<double> (v));
    return std::strtof (text, nullptr) == v;
}

TEST (RecordedWaveforms, TablesHaveTheirSizes)
{
    // Sizes are in bytes: 68 cycles * 2048 samples * 4 bytes = 557,056, and for the pulse-width
    // tables 69 cycles * 5 widths * 2048 * 4 = 2,826,240. A wrong size stops the build instead of
    // failing a test.
    static_assert (sizeof (kMk1TriangleCycles) == 557'056);
    static_assert (sizeof (kMk2PwmTableA) == 2'826'240);
    static_assert (sizeof (kMk1PulseFrequencies) / sizeof (float) == 68);
    static_assert (sizeof (kMk2PwmFrequencies) / sizeof (float) == 69);
    static_assert (sizeof (kMk1PwmWidths) / sizeof (float) == 5);
    static_assert (sizeof (noiseFloorLoop) / sizeof (float) == 4410);
    EXPECT_EQ (cycleLength, 2048);
}

TEST (RecordedWaveforms, FrequenciesAreThePrintedValues)
{
    struct Case
    {
        const float* table;
        int entry;
        float hz;
    };

    const Case cases[] = {
        { kMk1TriangleFrequencies, 0, 43.8215f },
        { kMk2TriangleFrequencies, 0, 43.8215f },
        { kMk1TriangleFrequencies, 7, 65.4491f },
        { kMk2TriangleFrequencies, 7, 65.7296f },
        { kMk1SquareFrequencies, 43, 523.6236f },
        { kMk2SquareFrequencies, 43, 525.7484f },
        { kMk1SawtoothFrequencies, 31, 261.8145f },
        { kMk2SawtoothFrequencies, 31, 262.9182f },
        { kMk2SawtoothFrequencies, 67, 2103.3459f },
        { kMk1PulseFrequencies, 19, 130.9291f },
        { kMk2PulseFrequencies, 19, 131.3821f },
        { kMk2PulseFrequencies, 40, 441.5454f },
        { kMk1PwmFrequencies, 0, 43.9993f },
        { kMk1PwmFrequencies, 64, 1774.8849f },
        { kMk1PwmFrequencies, 65, 1774.8848f },   // key 93 again, a ten-thousandth lower
        { kMk2PwmFrequencies, 65, 1774.8848f },
        { kMk2PwmFrequencies, 68, 2112.6140f },
    };

    // The comparison has to be exact. Near 1774 neighbouring floats lie about 0.00012 apart, so
    // 1774.8849 and 1774.8848 are adjacent floats, and EXPECT_FLOAT_EQ, which allows 4 steps,
    // would accept either for the other.
    for (const auto& c : cases)
        EXPECT_EQ (c.table[c.entry], c.hz) << "entry " << c.entry << " of " << c.hz;

    const float widths[] = { 0.1445f, 0.2235f, 0.3025f, 0.3815f, 0.4605f };

    for (int col = 0; col < kNumPwmWidths; ++col)
    {
        EXPECT_EQ (kMk1PwmWidths[col], widths[col]);
        EXPECT_EQ (kMk2PwmWidths[col], widths[col]);
    }

    EXPECT_TRUE (std::equal (kMk1PwmFrequencies, kMk1PwmFrequencies + kNumPwmCycles, kMk2PwmFrequencies));
}

TEST (RecordedWaveforms, ModelsShareFrequenciesExceptFourEntriesAndDifferInEveryCycle)
{
    for (int set = 0; set < 8; set += 2)
    {
        const auto& mk1 = kFixedWaveSets[set];
        const auto& mk2 = kFixedWaveSets[set + 1];

        for (int n = 0; n < kNumCycles; ++n)
        {
            const bool specific = n == 7 || n == 19 || n == 31 || n == 43;
            // Checks both directions: the four listed entries must differ (entry 7 is 65.4491
            // against 65.7296) and all others must be equal to the bit.
            EXPECT_EQ (mk1.frequencies[n] != mk2.frequencies[n], specific) << mk1.name << " entry " << n;

            const float* c1 = mk1.cycles + n * cycleLength;
            const float* c2 = mk2.cycles + n * cycleLength;
            EXPECT_FALSE (std::equal (c1, c1 + cycleLength, c2)) << mk1.name << " cycle " << n;

            // Strictly rising order holds for the fixed waves only; the pulse-width frequencies
            // step down slightly from entry 64 to 65.
            if (n > 0)
            {
                EXPECT_LT (mk1.frequencies[n - 1], mk1.frequencies[n]);
            }
        }
    }
}

TEST (RecordedWaveforms, FixedWaveCyclesHaveZeroMeanUnitPeakAndTheirFundamentalRange)
{
    for (const auto& set : kFixedWaveSets)
    {
        for (int n = 0; n < kNumCycles; ++n)
        {
            const float* cycle = set.cycles + n * cycleLength;
            // The mean may be slightly off zero because the samples are stored to six decimals,
            // whereas the peak must be exactly 1, a value that such rounding leaves alone.
            EXPECT_NEAR (mean (cycle, cycleLength), 0.0, 1e-7) << set.name << " cycle " << n;
            EXPECT_EQ (largestMagnitude (cycle, cycleLength), 1.0f) << set.name << " cycle " << n;

            const double fundamental = fundamentalAmplitude (cycle);
            EXPECT_GE (fundamental, set.lowestFundamental) << set.name << " cycle " << n;
            EXPECT_LE (fundamental, set.highestFundamental) << set.name << " cycle " << n;
        }

        EXPECT_TRUE (std::all_of (set.cycles, set.cycles + kCycleTableSize, isSixDecimal)) << set.name;
    }
}

// Reads between samples on a straight line and wraps at the end of the cycle. The mask needs
// cycleLength to be a power of two: position 2047.25 gives 0.75 * cycle[2047] + 0.25 * cycle[0].
double interpolate (const float* cycle, double position)
{
    const auto i = static_cast<int> (std::floor (position));
    const double frac = position - i;
    const auto at = [cycle] (int s) { return static_cast<double> (cycle[s & (cycleLength - 1)]); };
    return at (i) + frac * (at (i + 1) - at (i));
}

// Pearson correlation: 1 for the same shape, -1 for a mirrored one, regardless of level and
// offset. A constant cycle would give 0 / 0, a NaN that fails either bound in the caller.
double correlation (const float* x, const float* y)
{
    const double mx = mean (x, cycleLength), my = mean (y, cycleLength);
    double sxy = 0, sxx = 0, syy = 0;

    for (int s = 0; s < cycleLength; ++s)
    {
        const double dx = static_cast<double> (x[s]) - mx, dy = static_cast<double> (y[s]) - my;
        sxy += dx * dy;
        sxx += dx * dx;
        syy += dy * dy;
    }

    return sxy / std::sqrt (sxx * syy);
}

TEST (RecordedWaveforms, PwmComponentsSumToAPulseOfTheColumnWidth)
{
    for (const auto& set : kPwmSets)
    {
        EXPECT_EQ (largestMagnitude (set.a, kPwmTableSize), set.peak) << set.name;
        EXPECT_LE (largestMagnitude (set.b, kPwmTableSize), set.peak) << set.name;

        for (int n = 0; n < kNumPwmCycles; ++n)
        {
            for (int col = 0; col < kNumPwmWidths; ++col)
            {
                // Widths vary fastest: cycle 2, column 3 starts at (2 * 5 + 3) * 2048 = 26,624.
                const auto offset = (n * kNumPwmWidths + col) * cycleLength;
                const float* a = set.a + offset;
                const float* b = set.b + offset;
                const std::string where = std::string (set.name) + " cycle " + std::to_string (n) + " column " + std::to_string (col);

                EXPECT_NEAR (mean (a, cycleLength), 0.0, 1e-7) << where;
                EXPECT_NEAR (mean (b, cycleLength), 0.0, 1e-7) << where;

                // Only the Mark II set has a peak below 1, so only its components are required to
                // be near mirror images of each other.
                if (set.peak < 1.0f)
                {
                    const double r = correlation (a, b);
                    EXPECT_GE (r, -1.0) << where;
                    EXPECT_LE (r, -0.95) << where;
                }

                // Read as the oscillator reads it: B at the phase, A at the phase plus the width.
                const double width = static_cast<double> (set.widths[col]);
                double pulse[cycleLength];

                for (int s = 0; s < cycleLength; ++s)
                    pulse[s] = static_cast<double> (b[s]) + interpolate (a, s + width * cycleLength);

                const auto [lo, hi] = std::minmax_element (pulse, pulse + cycleLength);
                // Halfway between the extremes, so the measured width does not depend on the
                // pulse's level or offset.
                const double middle = 0.5 * (*lo + *hi);
                int high = 0, crossings = 0;

                for (int s = 0; s < cycleLength; ++s)
                {
                    high += pulse[s] > middle ? 1 : 0;
                    // The modulo compares the last sample with the first, so an edge at the seam
                    // is counted too. A single clean pulse has one rise and one fall; ripple
                    // through the middle would add more.
                    crossings += (pulse[s] > middle) != (pulse[(s + 1) % cycleLength] > middle) ? 1 : 0;
                }

                EXPECT_EQ (crossings, 2) << where;
                // The tolerance is about 4 samples of 2048: for width 0.1445, ideally 295.9
                // samples, counts from 292 to 300 pass.
                EXPECT_NEAR (high / static_cast<double> (cycleLength), width, 0.002) << where;
            }
        }
    }
}

TEST (RecordedWaveforms, NoiseFloorLoopHasTheRecordedFigures)
{
    double power = 0;
    for (const auto v : noiseFloorLoop)
        power += static_cast<double> (v) * static_cast<double> (v);

    EXPECT_NEAR (std::sqrt (power / kNoiseFloorLoopLength), 0.000278, 0.5e-6);
    EXPECT_NEAR (mean (noiseFloorLoop, kNoiseFloorLoopLength), 0.0000053, 0.05e-6);
    EXPECT_EQ (*std::min_element (std::begin (noiseFloorLoop), std::end (noiseFloorLoop)), -0.000844f);
    EXPECT_EQ (*std::max_element (std::begin (noiseFloorLoop), std::end (noiseFloorLoop)), 0.001033f);

    // The figures above would stay the same if the samples were reordered; the first four values
    // also pin where the loop starts.
    const float opening[] = { 0.000621f, 0.000682f, 0.000331f, 0.000224f };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (noiseFloorLoop[i], opening[i]) << "sample " << i;

    EXPECT_TRUE (std::all_of (std::begin (noiseFloorLoop), std::end (noiseFloorLoop), isSixDecimal));
}

} // namespace
