/*
 * Verifies a complete set of recorded tables against fixed numeric rules and returns what it found
 * as text. One Checker travels through the fixed-wave frequencies, the fixed-wave cycles, each PWM
 * set and the noise loop, gathering failures and, for the cycles and PWM sets, summary figures. A
 * broken rule does not end the run, so one report can name several problems at once. Sample sums
 * and peaks are compared as whole millionths, which makes "zero mean" and "peaks at the given
 * magnitude" exact tests, while pitch, fundamental, correlation and pulse width are measured in
 * floating point against ranges.
 */
#include "Conventions.h"

#include "NoiseFloorLoop.h"
#include "PrintedTables.h"
#include "SixDecimals.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <numeric>

namespace waveforms
{
namespace
{

std::string fixed (double value, int decimals = 4)
{
    char text[64];
    std::snprintf (text, sizeof (text), "%.*f", decimals, value);
    return text;
}

// Takes the argument's own type, so that int indices, std::size_t positions and 64-bit sums each
// pick the matching to_string overload without narrowing.
std::string str (auto value)
{
    return std::to_string (value);
}

struct Checker
{
    ConventionReport report;

    // Records and carries on. The text in `what` is built by the caller before the call, even when
    // the condition holds.
    void require (bool condition, const std::string& what)
    {
        if (! condition)
            report.failures.push_back (what);
    }
};

// A stored six-decimal value as its count of millionths.
std::int64_t microsOf (float v)
{
    // Rounds rather than truncates, because a float seldom holds a decimal exactly: 0.000278f
    // times a million lands very near 278 and must count as 278.
    return std::llround (static_cast<double> (v) * kMicrosPerUnit);
}

// Round trip through whole millionths, compared without tolerance. A value lying between two
// millionths, such as 0.1234567f, does not come back as itself.
bool isSixDecimal (float v)
{
    return nearestFloat (microsOf (v)) == v;
}

// Distance in cents from the equal-tempered pitch of a MIDI key, where key 69 is 440 Hz; negative
// when flat. Key 81 is 880 Hz, so 884 Hz gives about 7.85. `hz` must be above 0.
double centsAboveKey (double hz, int key)
{
    return 1200.0 * std::log2 (hz / (440.0 * std::exp2 ((key - 69) / 12.0)));
}

double interpolate (const float* cycle, double position)
{
    // floor, unlike a plain cast, keeps the fraction within 0..1 for negative positions too.
    const auto i = static_cast<int> (std::floor (position));
    const double frac = position - i;
    // The mask wraps the index around the cycle, which works only while kCycleLength is a power of
    // two. Position 2047.25 blends three quarters of sample 2047 with one quarter of sample 0.
    const auto at = [cycle] (int s) { return static_cast<double> (cycle[s & (kCycleLength - 1)]); };
    return at (i) + frac * (at (i + 1) - at (i));
}

// Pearson correlation of two cycles from running sums: 1 for the same shape at any positive scale,
// -1 for its mirror image. Both cycles must vary, since a constant one makes the divisor 0.
double correlation (const float* x, const float* y)
{
    double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;

    for (int s = 0; s < kCycleLength; ++s)
    {
        const auto a = static_cast<double> (x[s]), b = static_cast<double> (y[s]);
        sx += a; sy += b; sxx += a * a; syy += b * b; sxy += a * b;
    }

    const double n = kCycleLength;
    return (sxy - sx * sy / n) / std::sqrt ((sxx - sx * sx / n) * (syy - sy * sy / n));
}

void checkSixDecimals (Checker& c, const std::string& name, const std::vector<float>& values)
{
    // One failure per table, however many values break the rule.
    c.require (std::all_of (values.begin(), values.end(), isSixDecimal), name + ": a value is not a six-decimal number");
}

void checkFixedWaveFrequencies (Checker& c, const RecordedData& data)
{
    for (const auto& set : data.fixedWaves)
    {
        c.require (set.frequencies.size() == kFixedCycles, set.frequenciesName + ": wrong size");

        for (int n = 0; n < kFixedCycles; ++n)
        {
            const double hz = static_cast<double> (set.frequencies[static_cast<std::size_t> (n)]);
            const double cents = centsAboveKey (hz, kFirstKey + n);
            // Both limits are positive, so an entry must lie slightly sharp of its key; one
            // exactly in tune fails.
            c.require (cents >= 1.0 && cents <= 17.0, set.frequenciesName + ": entry " + str (n) + " is " + fixed (cents, 2) + " cents off its key");

            if (n > 0)
                c.require (set.frequencies[static_cast<std::size_t> (n)] > set.frequencies[static_cast<std::size_t> (n - 1)],
                           set.frequenciesName + ": not ascending");
        }
    }

    // Mark I and Mark II tables of a wave differ exactly at the four model-specific entries.
    for (std::size_t i = 0; i + 1 < data.fixedWaves.size(); i += 2)
    {
        const auto& mk1 = data.fixedWaves[i].frequencies;
        const auto& mk2 = data.fixedWaves[i + 1].frequencies;

        for (int n = 0; n < kFixedCycles; ++n)
        {
            const bool specific = std::find (std::begin (kModelSpecificEntries), std::end (kModelSpecificEntries), n)
                                  != std::end (kModelSpecificEntries);
            // Fails in both directions: when a model-specific entry is equal in the two tables,
            // and when another entry differs.
            c.require ((mk1[static_cast<std::size_t> (n)] != mk2[static_cast<std::size_t> (n)]) == specific,
                       data.fixedWaves[i].frequenciesName + ": models differ wrongly at entry " + str (n));
        }
    }
}

void checkFixedWaveCycles (Checker& c, const RecordedData& data)
{
    for (const auto& set : data.fixedWaves)
    {
        c.require (set.cycles.size() == std::size_t { kFixedCycles } * kCycleLength, set.cyclesName + ": wrong size");
        checkSixDecimals (c, set.cyclesName, set.cycles);

        // The row is the Wave enumerator's value and the column the model, so reordering Wave
        // requires reordering the range table as well.
        const auto range = kFundamentalRanges[static_cast<int> (set.wave)][set.markII ? 1 : 0];
        double lowest = 1e9, highest = 0;

        for (int n = 0; n < kFixedCycles; ++n)
        {
            const float* cycle = set.cycles.data() + n * kCycleLength;
            // Integer totals, because summing floats would leave a rounding residue and a zero
            // test would then need a tolerance.
            std::int64_t sum = 0, peak = 0;

            for (int s = 0; s < kCycleLength; ++s)
            {
                sum += microsOf (cycle[s]);
                peak = std::max (peak, std::abs (microsOf (cycle[s])));
            }

            c.require (sum == 0, set.cyclesName + ": cycle " + str (n) + " sums to " + str (sum) + " millionths, not 0");
            c.require (peak == 1'000'000, set.cyclesName + ": cycle " + str (n) + " does not peak at 1.0");

            // Meaningful as a ratio to the cycle's peak of 1.0: an ideal square would give 4/pi,
            // about 1.273, and an ideal triangle 8/pi², about 0.811.
            const double fundamental = fundamentalAmplitude (cycle);
            lowest = std::min (lowest, fundamental);
            highest = std::max (highest, fundamental);
            c.require (fundamental >= range.low && fundamental <= range.high,
                       set.cyclesName + ": cycle " + str (n) + " has a fundamental of " + fixed (fundamental));
        }

        // Written whether or not the cycles passed, so the report shows how much room is left to
        // the limits.
        c.report.figures.push_back (set.cyclesName + ": fundamental " + fixed (lowest) + " .. " + fixed (highest)
                                                     + " (allowed " + fixed (range.low, 3) + " .. " + fixed (range.high, 3) + ")");
    }

    // The two models' cycles of one wave differ at every cycle.
    for (std::size_t i = 0; i + 1 < data.fixedWaves.size(); i += 2)
    {
        for (int n = 0; n < kFixedCycles; ++n)
        {
            const auto offset = static_cast<std::ptrdiff_t> (n) * kCycleLength;
            // A single differing sample is enough to pass; only a cycle identical throughout is
            // reported.
            c.require (! std::equal (data.fixedWaves[i].cycles.begin() + offset, data.fixedWaves[i].cycles.begin() + offset + kCycleLength,
                                     data.fixedWaves[i + 1].cycles.begin() + offset),
                       data.fixedWaves[i].cyclesName + ": cycle " + str (n) + " equals Mark II's");
        }
    }
}

void checkPwm (Checker& c, const PwmSet& set)
{
    const std::size_t size = std::size_t { kPwmCycles } * kPwmWidths * kCycleLength;
    c.require (set.frequencies.size() == kPwmCycles && set.widths.size() == kPwmWidths && set.a.size() == size && set.b.size() == size,
               set.prefix + ": wrong sizes");
    checkSixDecimals (c, set.prefix + "TableA", set.a);
    checkSixDecimals (c, set.prefix + "TableB", set.b);

    for (int n = 0; n < kPwmCycles; ++n)
    {
        // Entry 64 and 65 are both key 93, the second a ten-thousandth of a hertz lower.
        const int key = kFirstKey + (n <= 64 ? n : n - 1);
        // From entry 66 on, the key trails the entry number by one: entry 66 is key 94.
        const double cents = centsAboveKey (static_cast<double> (set.frequencies[static_cast<std::size_t> (n)]), key);
        c.require (cents >= 1.0 && cents <= 17.0, set.prefix + "Frequencies: entry " + str (n) + " is " + fixed (cents, 2) + " cents off its key");

        // Entry 65 is exempt here and has its own test below; entry 66 is again compared with 65.
        if (n > 0 && n != 65)
            c.require (set.frequencies[static_cast<std::size_t> (n)] > set.frequencies[static_cast<std::size_t> (n - 1)],
                       set.prefix + "Frequencies: not ascending");
    }

    c.require (set.frequencies[65] < set.frequencies[64], set.prefix + "Frequencies: the repeated key 93 entry is not below the first");

    for (int col = 1; col < kPwmWidths; ++col)
        c.require (std::abs (static_cast<double> (set.widths[static_cast<std::size_t> (col)] - set.widths[static_cast<std::size_t> (col - 1)]) - 0.079) < 1e-6,
                   set.prefix + "Widths: not 0.079 apart");

    const auto peakMicros = kPwmPeakMicros[set.markII ? 1 : 0];
    // Start at the opposite ends of the possible range, so that the first cycle replaces both
    // correlations.
    double lowestCorrelation = 1, highestCorrelation = -1, worstWidthError = 0;
    std::int64_t tablePeak = 0;

    for (int n = 0; n < kPwmCycles; ++n)
    {
        for (int col = 0; col < kPwmWidths; ++col)
        {
            // Widths vary fastest: the columns of one frequency lie side by side, then the next
            // frequency follows.
            const auto offset = static_cast<std::size_t> (n * kPwmWidths + col) * kCycleLength;
            const float* a = set.a.data() + offset;
            const float* b = set.b.data() + offset;
            const auto where = ": cycle " + str (n) + " column " + str (col);

            std::int64_t sumA = 0, sumB = 0, peak = 0;

            for (int s = 0; s < kCycleLength; ++s)
            {
                sumA += microsOf (a[s]);
                sumB += microsOf (b[s]);
                // One peak for both components. They share a scale, and normalising each by itself
                // would stop their ramps from cancelling when they are added.
                peak = std::max ({ peak, std::abs (microsOf (a[s])), std::abs (microsOf (b[s])) });
            }

            c.require (sumA == 0 && sumB == 0, set.prefix + where + ": a component is not zero-mean");
            c.require (peak == peakMicros, set.prefix + where + ": components do not peak at the model's magnitude");
            tablePeak = std::max (tablePeak, peak);

            const double r = correlation (a, b);
            lowestCorrelation = std::min (lowestCorrelation, r);
            highestCorrelation = std::max (highestCorrelation, r);

            // Only Mark II has limits for the correlation; Mark I's values go into the figures
            // alone.
            if (set.markII)
                c.require (r >= kMk2PwmCorrelation.low && r <= kMk2PwmCorrelation.high, set.prefix + where + ": correlation " + fixed (r));

            // B (t) + A (t + width), read as the oscillator reads it, is one pulse of the width.
            const double width = static_cast<double> (set.widths[static_cast<std::size_t> (col)]);
            // A's rising step at phase 0 moves to 1 - width, and B falls at phase 0, so the sum is
            // high for the last `width` of the cycle. At width 0.25 A is read 512 samples ahead.
            std::vector<double> pulse (kCycleLength);

            for (int s = 0; s < kCycleLength; ++s)
                pulse[static_cast<std::size_t> (s)] = static_cast<double> (b[s]) + interpolate (a, s + width * kCycleLength);

            const auto [lo, hi] = std::minmax_element (pulse.begin(), pulse.end());
            // Half-way between the extremes, not 0: a zero-mean pulse of width 0.25 sits at about
            // 0.75 and -0.25 of its height.
            const double middle = 0.5 * (*lo + *hi);
            int high = 0, crossings = 0;

            for (int s = 0; s < kCycleLength; ++s)
            {
                const bool above = pulse[static_cast<std::size_t> (s)] > middle;
                high += above ? 1 : 0;
                // The last sample is compared with the first, so the edge at the wrap counts. A
                // clean pulse gives exactly one rise and one fall; ringing or droop that passes
                // the middle adds more.
                crossings += above != (pulse[static_cast<std::size_t> ((s + 1) % kCycleLength)] > middle) ? 1 : 0;
            }

            // With 520 samples high and a width of 0.25, the error is 520/2048 - 0.25, about
            // 0.0039.
            const double widthError = std::abs (high / static_cast<double> (kCycleLength) - width);
            worstWidthError = std::max (worstWidthError, widthError);
            c.require (crossings == 2 && widthError <= kPulseWidthTolerance,
                       set.prefix + where + ": B + shifted A is not a pulse of the width (" + str (crossings) + " crossings, " + fixed (widthError) + " off)");
        }
    }

    c.require (tablePeak == peakMicros, set.prefix + ": components do not reach the model's magnitude");
    c.report.figures.push_back (set.prefix + ": correlation of A and B " + fixed (lowestCorrelation) + " .. " + fixed (highestCorrelation)
                                + ", pulse width within " + fixed (worstWidthError));
}

void checkNoiseFloor (Checker& c, const std::vector<float>& loop)
{
    c.require (loop.size() == kNoiseLoopLength, "noiseFloorLoop: wrong size");
    checkSixDecimals (c, "noiseFloorLoop", loop);

    double sum = 0, power = 0;
    for (const auto v : loop)
    {
        sum += static_cast<double> (v);
        power += static_cast<double> (v) * static_cast<double> (v);
    }

    const double n = static_cast<double> (loop.size());
    const auto& figures = kNoiseFloor;
    // The mean is not subtracted first, so this is the RMS of the loop as it stands, offset
    // included.
    c.require (std::llround (std::sqrt (power / n) * 1e6) == figures.rms, "noiseFloorLoop: RMS is not 0.000278");
    // Scaled by ten million, since in whole millionths the mean would round to 5 and lose its
    // second digit.
    c.require (std::llround (sum / n * 1e7) == 53, "noiseFloorLoop: mean is not 0.0000053");
    c.require (microsOf (*std::min_element (loop.begin(), loop.end())) == figures.minimum, "noiseFloorLoop: minimum is not -0.000844");
    c.require (microsOf (*std::max_element (loop.begin(), loop.end())) == figures.maximum, "noiseFloorLoop: maximum is not 0.001033");

    // Pins where the loop starts: a rotated copy would keep the same RMS, mean and extremes.
    for (std::size_t i = 0; i < std::size (figures.opening); ++i)
        c.require (microsOf (loop[i]) == figures.opening[i], "noiseFloorLoop: sample " + str (i) + " is not as recorded");
}

} // namespace

// Bin 1 of a discrete Fourier transform, scaled to the amplitude of a sine: a cosine of height 1
// sums to re = 1024 and returns 1. Phase and a constant offset do not affect it.
double fundamentalAmplitude (const float* cycle)
{
    double re = 0, im = 0;

    for (int s = 0; s < kCycleLength; ++s)
    {
        const double angle = 2.0 * std::numbers::pi * s / kCycleLength;
        re += static_cast<double> (cycle[s]) * std::cos (angle);
        im -= static_cast<double> (cycle[s]) * std::sin (angle);
    }

    return 2.0 * std::sqrt (re * re + im * im) / kCycleLength;
}

ConventionReport checkConventions (const RecordedData& data)
{
    Checker c;
    checkFixedWaveFrequencies (c, data);
    checkFixedWaveCycles (c, data);

    for (const auto& set : data.pwm)
        checkPwm (c, set);

    // The size test comes first so that the indexing after it is reached only with two sets
    // present. Tables are compared exactly, value by value.
    c.require (data.pwm.size() == 2 && data.pwm[0].frequencies == data.pwm[1].frequencies && data.pwm[0].widths == data.pwm[1].widths,
               "PWM: the models' frequency or width tables differ");

    checkNoiseFloor (c, data.noiseFloorLoop);
    return c.report;
}

} // namespace waveforms
