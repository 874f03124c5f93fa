/*
 * Checks the FilterMk2 model from its parameter curves up to its self-oscillation. Early tests
 * compare the cutoff mapping, feedback weights, limiter and cents table with their formulas. A
 * second group recovers the loop's inner voltages from the states around each sample and measures
 * how well the solver met the loop equation. The rest let the filter ring from its own input noise
 * and compare the pitch with the cents table, which the keyed cutoff must also take into account
 * to land on a semitone. Consecutive runs on one filter continue the same oscillation, as its
 * states carry over.
 */
#include <gtest/gtest.h>

#include "filters/FilterMk2.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace
{

using jq04::FilterMk2;

constexpr double kPi = std::numbers::pi;

// The rate must be set before the cutoff: both the ceiling of 0.45 times the rate and the tangent
// g are derived from it.
FilterMk2 makeFilter (double sampleRate, double resonance, double cutoffHz)
{
    FilterMk2 f;
    f.sampleRate = sampleRate;
    f.setResonance (resonance);
    f.setCutoff (cutoffHz);
    return f;
}

// Positive when hz lies above the reference, with 1200 to the octave. A measured frequency of 0
// gives minus infinity, so a filter that stays silent fails a pitch check.
double centsBetween (double hz, double referenceHz)
{
    return 1200.0 * std::log2 (hz / referenceHz);
}

/** Mean frequency of a signal from its first and last rising zero crossings, interpolated
    between samples. */
double measureFrequency (const std::vector<float>& y, double sampleRate)
{
    double first = -1.0;
    double last = -1.0;
    int cycles = 0;

    for (size_t n = 1; n < y.size(); ++n)
    {
        if (y[n - 1] < 0.0f && y[n] >= 0.0f)
        {
            // Samples of -0.2 and 0.6 place the crossing 0.25 samples after n - 1.
            const double crossing = static_cast<double> (n - 1) + static_cast<double> (-y[n - 1] / (y[n] - y[n - 1]));

            // The first crossing only marks the start, so cycles counts the gaps between
            // crossings, and a single crossing returns 0.
            if (first < 0.0)
                first = crossing;
            else
                ++cycles;

            last = crossing;
        }
    }

    return cycles > 0 ? cycles * sampleRate / (last - first) : 0.0;
}

// Covers from up to but not including to, which must not exceed y.size().
double peakOf (const std::vector<float>& y, size_t from, size_t to)
{
    float peak = 0.0f;
    for (size_t n = from; n < to; ++n)
        peak = std::max (peak, std::abs (y[n]));
    return static_cast<double> (peak);
}

// The input is zero, but the filter adds its own small noise, which is what lets an oscillation
// start. The filter is taken by reference, so a second call goes on where the first ended.
std::vector<float> runSilence (FilterMk2& f, int samples)
{
    std::vector<float> y (static_cast<size_t> (samples));
    for (auto& out : y)
        out = f.process (0.0f);
    return y;
}

/** The frequency the filter resonates at when set to a cutoff, as the cents table gives it. */
double tablePeak (const FilterMk2& f, double cutoffHz)
{
    const double w = kPi / f.sampleRate;
    // The cents apply to the tangent-warped frequency and not to the one in Hz, hence the way
    // through tan and back through atan.
    return std::atan (std::tan (w * cutoffHz) * std::exp2 (f.resonanceCents (cutoffHz) / 1200.0)) / w;
}

TEST (FilterMk2, ControlToCutoffAtTheQuotedPoints)
{
    const double lower = 539.6 / 41.21;
    const double upper = 6252.0 / 539.6;
    // Each half of the control range is exponential, so 0.25 gives the geometric mean of 41.21 and
    // 539.6, about 149 Hz, and 0.9 lies 0.8 of the way up the second half. Near the top a lift is
    // added that shrinks with resonance: at 1.0 it is two octaves for R = 0 and nothing for R = 1,
    // and at 0.95 with R = 0.5 it is a quarter octave.
    const struct { double control, resonance, hz; } cases[] {
        { 0.0, 0.0, 41.21 },
        { -2.0, 0.0, 41.21 },
        { 0.25, 0.0, 41.21 * std::sqrt (lower) },
        { 0.5, 0.0, 539.6 },
        { 0.9, 0.0, 539.6 * std::pow (upper, 0.8) },
        { 0.9, 1.0, 539.6 * std::pow (upper, 0.8) },
        { 0.95, 0.5, 539.6 * std::pow (upper, 0.9) * std::exp2 (0.25) },
        { 1.0, 0.0, 25008.0 },
        { 1.0, 1.0, 6252.0 },
        { 4.0, 0.0, 25008.0 },
    };

    for (const auto& c : cases)
    {
        FilterMk2 f;
        // Must come first, because the top of the control curve depends on the resonance.
        f.setResonance (c.resonance);
        EXPECT_NEAR (f.controlToCutoff (c.control), c.hz, c.hz * 1e-12)
            << "control " << c.control << ", resonance " << c.resonance;
    }
}

TEST (FilterMk2, SetCutoffBlendsTowardTheInputAndClampsTheCutoff)
{
    // The blend is half the octaves above 6252 Hz, held within 0 to 1: 12504 Hz gives 0.5 and
    // 25008 Hz gives 1. The ceiling moves with the rate, from 19845 Hz at 44100 to 21600 Hz at
    // 48000, while the start of the blend stays put.
    const struct { double sampleRate, hz, dryBlend, cutoff; } cases[] {
        { 44100.0, 5.0, 0.0, 10.0 },
        { 44100.0, 6252.0, 0.0, 6252.0 },
        { 44100.0, 12504.0, 0.5, 12504.0 },
        { 44100.0, 25008.0, 1.0, 19845.0 },
        { 48000.0, 30000.0, 1.0, 21600.0 },
        { 48000.0, 20000.0, std::log2 (20000.0 / 6252.0) / 2.0, 20000.0 },
        { 96000.0, 1000.0, 0.0, 1000.0 },
    };

    for (const auto& c : cases)
    {
        FilterMk2 f;
        f.sampleRate = c.sampleRate;
        f.setCutoff (c.hz);
        EXPECT_NEAR (f.dryBlend, c.dryBlend, 1e-12) << c.hz << " Hz at " << c.sampleRate;
        EXPECT_DOUBLE_EQ (f.cutoff, c.cutoff) << c.hz << " Hz at " << c.sampleRate;
        // The tangent is approximated to a few units in the last place; near 0.45 pi, where it
        // is steep, rounding the angle alone moves it by more than that.
        const double g = std::tan (kPi * c.cutoff / c.sampleRate);
        EXPECT_NEAR (f.g, g, 1e-14 * g) << c.hz << " Hz at " << c.sampleRate;
    }
}

TEST (FilterMk2, NanCutoffGivesTheLowestCutoffAndNoBlend)
{
    FilterMk2 f;
    f.setCutoff (std::nan (""));
    EXPECT_EQ (f.cutoff, 10.0);
    EXPECT_EQ (f.dryBlend, 0.0);
    EXPECT_TRUE (std::isfinite (f.process (0.5f)));
}

TEST (FilterMk2, ResonanceSetsBothFeedbackWeights)
{
    // Both weights are linear in R: 3.7 + 0.317 * R and 1 + 3 * R. R = 0.5 gives 3.8585 and 2.5.
    const struct { double r, feedback, outputFeedback; } cases[] {
        { 0.0, 3.7, 1.0 },
        { 0.5, 3.8585, 2.5 },
        { 1.0, 4.017, 4.0 },
    };

    for (const auto& c : cases)
    {
        FilterMk2 f;
        f.setResonance (c.r);
        EXPECT_DOUBLE_EQ (f.resonance, c.r);
        EXPECT_NEAR (f.feedback, c.feedback, 1e-12) << "R " << c.r;
        EXPECT_NEAR (f.outputFeedback, c.outputFeedback, 1e-12) << "R " << c.r;
    }
}

TEST (FilterMk2, LimitStageIsTransparentBelowTheKneeAndAWallAboveIt)
{
    const FilterMk2 f;
    // At the knee itself the formula x / (1 + (x / 0.6)^16)^(1/16) gives 0.6 / 2^(1/16), about
    // 0.575. At 0.3 the loss is only about 3e-7, which is why that row has a wider tolerance.
    const struct { double in, out, tolerance; } cases[] {
        { 0.0, 0.0, 0.0 },
        { 0.3, 0.3, 1e-6 },
        { 0.6, 0.6 * std::exp2 (-1.0 / 16.0), 1e-12 },
        { 5.0, 0.6, 1e-12 },
        { 1e6, 0.6, 1e-12 },
    };

    for (const auto& c : cases)
    {
        EXPECT_NEAR (f.limitStage (c.in), c.out, c.tolerance) << c.in;
        EXPECT_NEAR (f.limitStage (-c.in), -c.out, c.tolerance) << -c.in;
        // No tolerance here: the last test of the file relies on 0.6 as a hard bound for the
        // states.
        EXPECT_LE (std::abs (f.limitStage (c.in)), 0.6) << c.in;
    }
}

TEST (FilterMk2, LimitStageFollowsItsFormulaAcrossTheWholeRange)
{
    // Dense around 0.42, where the fast form hands over from its series to its roots.
    const FilterMk2 f;
    // Growing by a constant factor gives the same density in each octave, about 8900 points in
    // all. The tolerance is relative, so small outputs are held as tightly as large ones.
    for (double x = 1e-3; x < 3.0; x *= 1.0009)
    {
        const double exact = x / std::pow (1.0 + std::pow (x / 0.6, 16.0), 1.0 / 16.0);
        ASSERT_NEAR (f.limitStage (x), exact, 1e-13 * exact) << x;
    }
}

TEST (FilterMk2, ResonanceCentsInterpolatesTheTableAndClampsAtItsEnds)
{
    FilterMk2 f;
    f.sampleRate = 96000.0;
    const auto& table = FilterMk2::kMk2ResonanceCents;
    // Inverts the table's index: entries lie an eighth of an octave apart, from 2^-13 of the rate
    // at index 0 to half the rate at index 96. At 96000 Hz index 0 is about 11.7 Hz, so the 10 Hz
    // below falls off the low end.
    const auto atIndex = [&] (double index) { return f.sampleRate * std::exp2 (-13.0 + index / 8.0); };

    EXPECT_DOUBLE_EQ (f.resonanceCents (atIndex (0.0)), -5.76);
    EXPECT_DOUBLE_EQ (f.resonanceCents (10.0), -5.76);
    EXPECT_DOUBLE_EQ (f.resonanceCents (atIndex (96.0)), 10.73);
    EXPECT_DOUBLE_EQ (f.resonanceCents (f.sampleRate), 10.73);
    EXPECT_DOUBLE_EQ (f.resonanceCents (0.0), -5.76);
    // Neither 0 Hz nor NaN has a usable logarithm; both must end at the first entry and not index
    // outside the table.
    EXPECT_DOUBLE_EQ (f.resonanceCents (std::nan ("")), -5.76);
    EXPECT_NEAR (f.resonanceCents (atIndex (60.0)), table[60], 1e-9);
    EXPECT_NEAR (f.resonanceCents (atIndex (60.5)), 0.5 * (table[60] + table[61]), 1e-9);
    // A quarter of the way from entry 95 to 96, which also shows that the last interval is
    // interpolated and not clamped early.
    EXPECT_NEAR (f.resonanceCents (atIndex (95.25)), 0.75 * table[95] + 0.25 * table[96], 1e-9);
}

TEST (FilterMk2, DryBlendMixesInputAndFilterOutput)
{
    for (const double hz : { 12504.0, 30000.0 })
    {
        auto blended = makeFilter (48000.0, 0.5, hz);
        auto wet = makeFilter (48000.0, 0.5, hz);
        // Cleared after the cutoff is set, so that this twin gives the undiluted filter output. At
        // 30000 Hz the other filter's blend is 1 and its output is the dry path alone.
        wet.dryBlend = 0.0;
        const double blend = blended.dryBlend;

        for (int n = 0; n < 2000; ++n)
        {
            const auto x = static_cast<float> (0.8 * std::sin (0.37 * n) + 0.3 * std::sin (2.1 * n));
            const double expected = blend * static_cast<double> (x) + (1.0 - blend) * static_cast<double> (wet.process (x));

            // The dry path carries the filter's input noise of ±1e-4, doubled.
            ASSERT_NEAR (blended.process (x), expected, 2e-4 * blend + 1e-6) << hz << " Hz, sample " << n;
        }
    }
}

/** The largest miss of the loop u = in - k·FB - b·y4 over a square-ish input, with u and
    y1..y4 recovered from the states before and after each sample (the limiter undone). */
double worstLoopResidual (FilterMk2& f, double amplitude)
{
    // Inverse of limitStage: y = x / (1 + (x / 0.6)^16)^(1/16) solved for x. It needs a magnitude
    // below 0.6 and loses accuracy close to it, so the test signals must stay moderate.
    const auto unlimit = [] (double limited)
    {
        return limited / std::pow (1.0 - std::pow (std::abs (limited) / 0.6, 16.0), 1.0 / 16.0);
    };
    double worst = 0.0;

    for (int n = 0; n < 4800; ++n)
    {
        const auto x = static_cast<float> (amplitude * (((n / 40) % 2 == 0 ? 1.0 : -1.0) + 0.3 * std::sin (0.05 * n)));
        const double before[] { f.state1, f.state2, f.state3, f.state4 };
        // Steps the noise generator by hand to learn the noise that process is about to add. It
        // has to read noiseSeed before the call, which moves the seed on. Read as a signed number
        // and scaled by 2^-31, the state covers -1 to 1 before noiseLevel is applied.
        const auto seed = static_cast<int32_t> (f.noiseSeed * 1664525u + 1013904223u);
        const double in = static_cast<double> (seed) * 0x1p-31 * f.noiseLevel + 0.5 * static_cast<double> (x);
        f.process (x);

        const double after[] { f.state1, f.state2, f.state3, f.state4 };
        double y[4];
        for (size_t i = 0; i < 4; ++i)
            y[i] = before[i] + 0.5 * (unlimit (after[i]) - before[i]);

        // The first stage moves by g * tanh (drive * u) / drive, so the atanh returns u. This u
        // comes from the states alone, which makes the comparison with the loop equation below a
        // real check.
        const double u = std::atanh (f.drive * (y[0] - before[0]) / f.g) / f.drive;
        const double fb = 11.0 / 41.0 * u + y[0] + 22.0 / 15.0 * y[1] + y[2];
        worst = std::max (worst, std::abs (u - (in - f.feedback * fb - f.outputFeedback * y[3])));
    }

    return worst;
}

// Two Newton steps from the linear start solve the loop closely for moderate signals.
TEST (FilterMk2, EachSampleSolvesTheLoop)
{
    for (const double resonance : { 0.5, 0.9 })
    {
        for (const double cutoff : { 300.0, 3000.0 })
        {
            auto f = makeFilter (48000.0, resonance, cutoff);
            EXPECT_LT (worstLoopResidual (f, 0.8), 1e-12) << "R " << resonance << ", cutoff " << cutoff;
        }
    }
}

// Small signals hardly bend the tanh stages, so the closed-form start alone nearly solves the loop.
TEST (FilterMk2, LinearStartSolvesTheLoopForSmallSignals)
{
    for (const double resonance : { 0.5, 0.9 })
    {
        for (const double cutoff : { 300.0, 3000.0, 12000.0 })
        {
            auto f = makeFilter (48000.0, resonance, cutoff);
            f.iterations = 0;
            // The tanh of x differs from x by about x^3 / 3, some 3e-10 at 1e-3, which is the
            // order of the miss allowed here.
            EXPECT_LT (worstLoopResidual (f, 1e-3), 1e-9) << "R " << resonance << ", cutoff " << cutoff;
        }
    }
}

TEST (FilterMk2, SelfOscillatesFromSilenceAtFullResonance)
{
    const double rate = 48000.0;
    auto f = makeFilter (rate, 1.0, 1000.0);
    const auto y = runSilence (f, 4 * 48000);

    // It starts from the input noise, not from a jump.
    EXPECT_LT (peakOf (y, 0, 480), 0.01);

    // Steady over the last two seconds, at about unit peak.
    const size_t window = 24000;
    const double lastPeak = peakOf (y, y.size() - window, y.size());
    EXPECT_GT (lastPeak, 0.9);
    EXPECT_LT (lastPeak, 1.2);
    // Comparing each window with the last one catches a level that still grows or decays, which a
    // single peak would hide.
    for (size_t from = y.size() - 4 * window; from < y.size(); from += window)
        EXPECT_NEAR (peakOf (y, from, from + window), lastPeak, 0.01 * lastPeak) << "window at " << from;

    // About 20 cents below the cutoff, where the cents table puts it.
    const std::vector<float> tail (y.end() - static_cast<long> (4 * window), y.end());
    const double hz = measureFrequency (tail, rate);
    // The fixed figure pins the pitch itself; the check after it alone would accept a wrong pitch
    // if the table held the same error.
    EXPECT_NEAR (centsBetween (hz, 1000.0), -20.0, 2.0);
    EXPECT_NEAR (centsBetween (hz, tablePeak (f, 1000.0)), 0.0, 0.5);
}

TEST (FilterMk2, StaysAtTheNoiseLevelBelowSelfOscillation)
{
    for (const double cutoff : { 100.0, 1000.0, 8000.0 })
    {
        auto f = makeFilter (48000.0, 0.9, cutoff);
        const auto y = runSilence (f, 4 * 48000);
        // The resonance may lift the ±1e-4 of input noise, but the output has to stay below ten
        // times that level, far from the unit peak of an oscillation.
        EXPECT_LT (peakOf (y, 0, y.size()), 1e-3) << cutoff << " Hz";
    }
}

// The cents table is the measured peak error of this very filter at full resonance.
TEST (FilterMk2, OscillatesWhereTheCentsTableSays)
{
    const struct { double sampleRate; int index; } cases[] {
        { 48000.0, 24 }, { 48000.0, 48 }, { 48000.0, 64 }, { 48000.0, 76 },
        { 44100.0, 56 }, { 96000.0, 40 }, { 96000.0, 72 },
    };

    for (const auto& c : cases)
    {
        // Index 24 at 48000 Hz is 48000 * 2^-10 = 46.875 Hz, and index 48 is 375 Hz.
        const double cutoff = c.sampleRate * std::exp2 (-13.0 + c.index / 8.0);
        auto f = makeFilter (c.sampleRate, 1.0, cutoff);
        // Makes sure the cutoff sits on a table entry, so that the pitch check tests that entry
        // and no interpolation.
        ASSERT_DOUBLE_EQ (f.resonanceCents (cutoff), FilterMk2::kMk2ResonanceCents[static_cast<size_t> (c.index)]);

        // At least one second, or 200 periods of the cutoff if that is longer: 46.875 Hz at 48000
        // Hz needs 204800 samples. Twice this is discarded before the measurement, since low
        // cutoffs take longer to build up.
        const auto settle = static_cast<int> (std::max (c.sampleRate, 200.0 * c.sampleRate / cutoff));
        runSilence (f, 2 * settle);
        const double hz = measureFrequency (runSilence (f, settle), c.sampleRate);

        EXPECT_NEAR (centsBetween (hz, tablePeak (f, cutoff)), 0.0, 0.1)
            << "index " << c.index << " at " << c.sampleRate << ": " << hz << " Hz for a cutoff of " << cutoff;
    }
}

TEST (FilterMk2, KeyedCutoffLandsThePeakOnASemitoneOfTheNote)
{
    const struct { double sampleRate, control, keyFactor, noteHz, bendSemitones; } cases[] {
        { 48000.0, 0.7, 1.0, 440.0, 0.0 },
        { 48000.0, 0.62, 1.0, 261.63, 0.0 },
        { 44100.0, 0.55, 1.3, 110.0, 0.0 },
        { 44100.0, 0.3, 1.0, 55.0, 0.0 },
        { 48000.0, 0.95, 1.0, 440.0, 0.0 },
        { 48000.0, 0.7, 1.0, 440.0, 0.5 },
        { 96000.0, 0.85, 1.0, 329.63, -1.3 },
    };

    for (const auto& c : cases)
    {
        const double bend = std::exp2 (c.bendSemitones / 12.0);
        // Starts from a fresh filter each time, so the run without keying leaves nothing behind in
        // the keyed one. The cutoff is set again before each sample, so a correction that built up
        // from call to call would show as a wrong pitch.
        const auto oscillation = [&] (double amount)
        {
            auto f = makeFilter (c.sampleRate, 1.0, 1000.0);
            const auto length = static_cast<int> (c.sampleRate);
            std::vector<float> y (static_cast<size_t> (length));

            for (int n = 0; n < 2 * length; ++n)
            {
                f.setCutoffKeyed (c.control, c.keyFactor, c.noteHz, bend, amount);
                // The second pass overwrites the first, so y ends up holding only the settled last
                // second, in order.
                y[static_cast<size_t> (n % length)] = f.process (0.0f);
            }

            return measureFrequency (y, c.sampleRate);
        };

        const double free = oscillation (0.0);
        // The target is the semitone counted from the note that is nearest to the free pitch, with
        // the bend applied after rounding. For a 440 Hz note and a free 500 Hz, 2.21 semitones
        // round to 2 and give 493.9 Hz. The bend thus shifts the target off the grid instead of
        // choosing another step.
        const double semitone = c.noteHz * std::exp2 (std::round (12.0 * std::log2 (free / c.noteHz)) / 12.0) * bend;
        // If the free pitch were already near the target, the keyed run would pass without any
        // correction.
        ASSERT_GT (std::abs (centsBetween (free, semitone)), 10.0) << "case with note " << c.noteHz << " lands by itself";

        EXPECT_NEAR (centsBetween (oscillation (1.0), semitone), 0.0, 0.2)
            << "control " << c.control << ", note " << c.noteHz << ", bend " << c.bendSemitones;
    }
}

TEST (FilterMk2, KeyedCutoffWithoutAmountIsThePlainMappedCutoff)
{
    for (const double resonance : { 0.0, 0.8, 1.0 })
    {
        for (const double control : { 0.0, 0.3, 0.7, 0.97, 1.0 })
        {
            auto keyed = makeFilter (44100.0, resonance, 1000.0);
            auto plain = makeFilter (44100.0, resonance, 1000.0);
            keyed.setCutoffKeyed (control, 1.4, 440.0, 1.0, 0.0);
            // The key factor scales the mapped frequency, not the control. The comparisons below
            // are exact, so an amount of 0 must leave no rounding trace of the keying.
            plain.setCutoff (plain.controlToCutoff (control) * 1.4);

            EXPECT_EQ (keyed.cutoff, plain.cutoff) << "control " << control << ", R " << resonance;
            EXPECT_EQ (keyed.dryBlend, plain.dryBlend) << "control " << control << ", R " << resonance;
            EXPECT_EQ (keyed.g, plain.g) << "control " << control << ", R " << resonance;
        }
    }
}

TEST (FilterMk2, KeyedCutoffMovesPartWayInLogFrequency)
{
    for (const double control : { 0.4, 0.62, 0.8 })
    {
        const auto cutoffFor = [&] (double amount)
        {
            auto f = makeFilter (48000.0, 1.0, 1000.0);
            f.setCutoffKeyed (control, 1.0, 440.0, 1.0, amount);
            return f.cutoff;
        };

        const double none = cutoffFor (0.0);
        const double full = cutoffFor (1.0);
        // Half the amount is half the distance in cents, hence the geometric mean: between 400 and
        // 484 Hz it is 440 Hz, not 442.
        EXPECT_NEAR (cutoffFor (0.5), std::sqrt (none * full), 1e-9 * full) << "control " << control;
        EXPECT_NEAR (cutoffFor (0.25), none * std::pow (full / none, 0.25), 1e-9 * full) << "control " << control;
    }
}

TEST (FilterMk2, KeyedCutoffIgnoresANoteWithoutAFrequency)
{
    // None of these has a logarithm to count semitones from, so even the full amount has to fall
    // back to the plain cutoff.
    for (const double noteHz : { 0.0, -440.0, std::nan ("") })
    {
        auto keyed = makeFilter (48000.0, 1.0, 1000.0);
        auto plain = makeFilter (48000.0, 1.0, 1000.0);
        keyed.setCutoffKeyed (0.6, 1.0, noteHz, 1.0, 1.0);
        plain.setCutoff (plain.controlToCutoff (0.6));

        EXPECT_EQ (keyed.cutoff, plain.cutoff) << "note " << noteHz;
        EXPECT_TRUE (std::isfinite (keyed.process (0.0f))) << "note " << noteHz;
    }
}

TEST (FilterMk2, ExtremeInputsKeepTheStatesInsideTheLimiter)
{
    for (const double cutoff : { 10.0, 1000.0, 21600.0 })
    {
        for (const float amplitude : { 1.0f, 1e9f })
        {
            auto f = makeFilter (48000.0, 1.0, cutoff);

            for (int n = 0; n < 10000; ++n)
            {
                // Flipping every 7 samples at full resonance keeps pushing the stages from one
                // limit to the other.
                const float x = (n / 7) % 2 == 0 ? amplitude : -amplitude;
                ASSERT_TRUE (std::isfinite (f.process (x))) << cutoff << " Hz, amplitude " << amplitude;

                for (const double state : { f.state1, f.state2, f.state3, f.state4 })
                    ASSERT_LE (std::abs (state), 0.6) << cutoff << " Hz, amplitude " << amplitude;
            }
        }
    }
}

} // namespace
