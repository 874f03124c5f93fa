#include <gtest/gtest.h>

#include "filters/FilterMk1.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <utility>
#include <vector>

namespace
{

using jq04::FilterMk1;

constexpr double kPi = std::numbers::pi;

// The rate goes in before the cutoff, so that setCutoff works from the rate under test.
FilterMk1 makeFilter (double sampleRate, double resonance, double cutoffHz)
{
    FilterMk1 f;
    f.sampleRate = sampleRate;
    f.setResonance (resonance);
    f.setCutoff (cutoffHz);
    return f;
}

/** Complex response at a frequency whose period is a whole number of samples, measured
    with a small sine after the filter has settled. */
std::complex<double> measureResponse (FilterMk1& f, double hz, double amplitude)
{
    // The tone actually played is sampleRate / period, so a frequency that does not divide the
    // rate would be measured slightly off. At 48000 Hz, 250 Hz gives exactly 192 samples.
    const auto period = static_cast<int> (std::lround (f.sampleRate / hz));
    const int settle = static_cast<int> (f.sampleRate); // one second
    // Only whole periods are summed, so the mirror-image term of the sine cancels. For a period of
    // 192 at 48000 Hz, a quarter second holds 62 periods, or 11904 samples; a period longer than
    // that still gets one full turn.
    const int measured = period * std::max (1, static_cast<int> (f.sampleRate / 4) / period);
    std::complex<double> sum;

    for (int n = 0; n < settle + measured; ++n)
    {
        // Wrapping n by the period repeats exactly the same phases in each turn, without rounding
        // that grows with n.
        const double phase = 2.0 * kPi * static_cast<double> (n % period) / static_cast<double> (period);
        const double out = static_cast<double> (f.process (amplitude * std::sin (phase)));

        if (n >= settle)
            sum += out * std::polar (1.0, -phase);
    }

    // A sine of amplitude A projects onto e^(-i·phase) as A / (2i) per sample.
    return sum * std::complex<double> (0.0, 2.0) / (amplitude * static_cast<double> (measured));
}

// Gives the peak gain for a sine of this amplitude. The first half second is left out so that the
// onset does not count as the peak.
double peakOfSine (FilterMk1& f, double hz, double amplitude)
{
    double peak = 0.0;
    const auto length = static_cast<int> (f.sampleRate);

    for (int n = 0; n < length; ++n)
    {
        const double out = f.process (amplitude * std::sin (2.0 * kPi * hz * n / f.sampleRate));

        if (n >= length / 2)
            peak = std::max (peak, std::abs (out));
    }

    return peak / amplitude;
}

/** The largest output of a sine from silence over its first 60 ms, the cutoff set each sample. */
double sinePeak (double sampleRate, double resonance, double cutoffHz, double hz, double amplitude)
{
    auto f = makeFilter (sampleRate, resonance, cutoffHz);
    const auto length = static_cast<int> (0.06 * sampleRate);
    double peak = 0.0;

    for (int n = 0; n < length; ++n)
    {
        f.setCutoff (cutoffHz);
        peak = std::max (peak, std::abs (static_cast<double> (f.process (amplitude * std::sin (2.0 * kPi * hz * n / sampleRate)))));
    }

    return peak;
}

TEST (FilterMk1, ControlToCutoffAtTheQuotedPoints)
{
    const double ratio = 13076.0 / 108.0;
    // Up to 0.9 the cutoff follows a power curve: 0.5 maps to 108 * ratio^0.354, about 589 Hz.
    // Above that an extra lift sets in, half an octave at 0.95 and two octaves at 1.0, where 4 *
    // 13076 = 52304. Controls outside 0 to 1 give the end values.
    const struct { double control, hz; } cases[] {
        { 0.0, 108.0 },
        { -0.4, 108.0 },
        { 0.5, 108.0 * std::pow (ratio, std::pow (0.5, 1.5)) },
        { 0.9, 108.0 * std::pow (ratio, std::pow (0.9, 1.5)) },
        { 0.95, 108.0 * std::pow (ratio, std::pow (0.95, 1.5)) * std::sqrt (2.0) },
        { 1.0, 52304.0 },
        { 1.8, 52304.0 },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (FilterMk1::controlToCutoff (c.control), c.hz, c.hz * 1e-12) << "control " << c.control;
}

TEST (FilterMk1, SetCutoffBlendsTowardTheInputAndClampsTheCutoff)
{
    // The blend is half the number of octaves above 9500 Hz, held within 0 to 1: 19000 Hz gives
    // 0.5 and 38000 Hz gives 1. It follows the requested frequency, not the clamped one, so 25000
    // Hz blends more than 19845 Hz although both run at the ceiling of 0.45 times the rate.
    const struct { double hz, dryBlend, cutoff; } cases[] {
        { 5.0, 0.0, 10.0 },
        { 1000.0, 0.0, 1000.0 },
        { 9500.0, 0.0, 9500.0 },
        { 19000.0, 0.5, 19000.0 },
        { 19845.0, std::log2 (19845.0 / 9500.0) / 2.0, 19845.0 },
        { 25000.0, std::log2 (25000.0 / 9500.0) / 2.0, 19845.0 },
        { 38000.0, 1.0, 19845.0 },
        { 52304.0, 1.0, 19845.0 },
    };

    for (const auto& c : cases)
    {
        FilterMk1 f;
        f.sampleRate = 44100.0;
        f.setCutoff (c.hz);
        EXPECT_NEAR (f.dryBlend, c.dryBlend, 1e-12) << c.hz << " Hz";
        EXPECT_DOUBLE_EQ (f.cutoff, c.cutoff) << c.hz << " Hz";
    }
}

TEST (FilterMk1, NanCutoffGivesTheLowestCutoffAndNoBlend)
{
    FilterMk1 f;
    f.setCutoff (std::nan (""));
    // A NaN has to end at the same floor as a very low request; if it reached the states, it would
    // stay in them for good.
    EXPECT_EQ (f.cutoff, 10.0);
    EXPECT_EQ (f.dryBlend, 0.0);
    EXPECT_TRUE (std::isfinite (f.process (0.5)));
}

TEST (FilterMk1, DryBlendMixesInputAndFilterOutput)
{
    for (const double hz : { 19000.0, 40000.0 })
    {
        auto blended = makeFilter (44100.0, 0.65, hz);
        auto wet = makeFilter (44100.0, 0.65, hz);
        // Cleared after setCutoff, which would otherwise set it again. The twin then yields the
        // bare filter output, and the two stay in step because the blend acts on the output and
        // not on the loop.
        wet.dryBlend = 0.0;
        const double blend = blended.dryBlend;

        for (int n = 0; n < 2000; ++n)
        {
            const double x = 0.8 * std::sin (0.37 * n) + 0.3 * std::sin (2.1 * n);
            const double expected = blend * x + (1.0 - blend) * static_cast<double> (wet.process (x));
            ASSERT_NEAR (blended.process (x), expected, 1e-6) << hz << " Hz, sample " << n;
        }
    }
}

// Small signals see a bilinear two-pole low-pass at the cutoff with damping ratio D / (2·√11).
TEST (FilterMk1, SmallSignalsSeeATwoPoleLowPassWithTheStatedDamping)
{
    const struct { double resonance, damping, zeta, sampleRate, cutoff; } settings[] {
        { 0.0, 4.0, 0.603, 48000.0, 1000.0 },
        { 0.65, 1.4, 0.211, 48000.0, 1000.0 },
        { 0.65, 1.4, 0.211, 44100.0, 2205.0 },
        { 0.0, 4.0, 0.603, 96000.0, 200.0 },
    };

    for (const auto& s : settings)
    {
        for (const double ratio : { 0.25, 0.5, 1.0, 2.0, 4.0 })
        {
            auto f = makeFilter (s.sampleRate, s.resonance, s.cutoff);
            ASSERT_DOUBLE_EQ (f.damping, s.damping);

            // With D = 4 this is 4 / 6.633 = 0.603, and with D = 1.4 it is 0.211.
            const double zeta = s.damping / (2.0 * std::sqrt (11.0));
            ASSERT_NEAR (zeta, s.zeta, 0.001);

            const double hz = s.cutoff * ratio;
            // The bilinear transform bends frequencies by the tangent, so both the tone and the
            // cutoff are warped before taking their ratio. At the cutoff omega is 1 and the
            // expected gain is 1 / (2 * zeta), about 0.83 or 2.37 for the two dampings.
            const double omega = std::tan (kPi * hz / s.sampleRate) / std::tan (kPi * s.cutoff / s.sampleRate);
            const std::complex<double> expected = 1.0 / std::complex<double> (1.0 - omega * omega, 2.0 * zeta * omega);
            // An amplitude of 1e-3 keeps the tanh stages almost linear, which the formula above
            // assumes.
            const auto measured = measureResponse (f, hz, 1e-3);

            EXPECT_LT (std::abs (measured - expected), 1e-4 * std::abs (expected))
                << "resonance " << s.resonance << ", " << s.sampleRate << " Hz rate, cutoff " << s.cutoff
                << ", at " << hz << " Hz: measured " << measured << ", expected " << expected;
        }
    }
}

// The states before and after a sample give back V, y1 and y2; with two Newton steps from
// the linear start they satisfy the loop V = x - D·y1 - y2 closely for moderate signals.
TEST (FilterMk1, EachSampleSolvesTheLoop)
{
    for (const double resonance : { 0.0, 0.65 })
    {
        for (const double cutoff : { 300.0, 3000.0 })
        {
            auto f = makeFilter (48000.0, resonance, cutoff);
            double worst = 0.0;

            for (int n = 0; n < 4800; ++n)
            {
                // A square wave of 80 samples per period with a sine on top gives the solver both
                // sudden jumps and smooth stretches.
                const double x = ((n / 40) % 2 == 0 ? 2.0 : -2.0) + 0.6 * std::sin (0.05 * n);
                const double s1 = f.state1;
                const double s2 = f.state2;
                f.process (x);

                // An integrator moves its state by twice the step w, so half the change is w and
                // the state before plus w is the stage output. The first step is 2 * gainP * tanh
                // (V / 2), which the atanh below inverts. The states must therefore be copied
                // before process overwrites them.
                const double w1 = 0.5 * (f.state1 - s1);
                const double y1 = s1 + w1;
                const double y2 = s2 + 0.5 * (f.state2 - s2);
                const double v = 2.0 * std::atanh (w1 / (2.0 * f.gainP));
                worst = std::max (worst, std::abs (v - (x - f.damping * y1 - y2)));
            }

            EXPECT_LT (worst, 1e-6) << "resonance " << resonance << ", cutoff " << cutoff;
        }
    }
}

TEST (FilterMk1, NeverSelfOscillates)
{
    for (const double cutoff : { 100.0, 1000.0, 8000.0, 19845.0 })
    {
        auto f = makeFilter (44100.0, 0.65, cutoff);
        // One strong sample excites the filter; all that follows is its own ringing, judged after
        // half a second of decay.
        f.process (10.0);

        double tail = 0.0;
        for (int n = 0; n < 44100; ++n)
        {
            const double out = std::abs (f.process (0.0));
            if (n >= 22050)
                tail = std::max (tail, out);
        }

        EXPECT_LT (tail, 1e-9) << cutoff << " Hz";
    }
}

// In the pass band a small sine passes at unit gain; large ones are squeezed by the tanh stages.
TEST (FilterMk1, LargeSignalsAreCompressed)
{
    // The tone lies a decade below the cutoff, where the linear gain is about 1.003 without
    // resonance and 1.009 with it. That fits the first row, so any larger loss in the other rows
    // comes from the tanh stages.
    const struct { double amplitude, minGain, maxGain; } cases[] {
        { 0.01, 0.98, 1.02 },
        { 100.0, 0.5, 0.95 },
        { 1000.0, 0.0, 0.5 },
    };

    for (const double resonance : { 0.0, 0.65 })
    {
        for (const auto& c : cases)
        {
            auto f = makeFilter (48000.0, resonance, 1000.0);
            const double gain = peakOfSine (f, 100.0, c.amplitude);
            EXPECT_GT (gain, c.minGain) << "resonance " << resonance << ", amplitude " << c.amplitude;
            EXPECT_LT (gain, c.maxGain) << "resonance " << resonance << ", amplitude " << c.amplitude;
        }
    }
}

TEST (FilterMk1, ExtremeInputsGiveFiniteOutput)
{
    for (const double cutoff : { 10.0, 1000.0, 19845.0 })
    {
        for (const double amplitude : { 1e3, 1e9 })
        {
            auto f = makeFilter (44100.0, 0.65, cutoff);

            for (int n = 0; n < 10000; ++n)
            {
                // The sign flips every 7 samples, so the solver keeps meeting jumps of twice the
                // amplitude.
                const double x = (n / 7) % 2 == 0 ? amplitude : -amplitude;
                ASSERT_TRUE (std::isfinite (f.process (x))) << cutoff << " Hz, amplitude " << amplitude;
            }
        }
    }
}

// Up to 0.45 of the rate the filter peaks as it does at a rate four times higher, where one
// step per sample is accurate: the worst cases of one step per sample among them (up to 33
// times too high at High resonance, a third too high at Low) and the edge of the accurate region.
TEST (FilterMk1, PeaksAsAtFourTimesTheRate)
{
    const struct { double sampleRate, cutoffHz, hz, resonance; } cases[] {
        { 22050.0, 8400.0, 7422.0, 0.65 },
        { 22050.0, 0.45 * 22050.0, 9426.0, 0.65 },
        { 44100.0, 0.43 * 44100.0, 18015.0, 0.65 },
        { 48000.0, 0.44 * 48000.0, 20064.0, 0.65 },
        { 44100.0, 0.33 * 44100.0, 13825.0, 0.65 },
        { 48000.0, 0.21 * 48000.0, 8568.0, 0.65 },
        { 8000.0, 0.25 * 8000.0, 1600.0, 0.65 },
        { 96000.0, 0.40 * 96000.0, 0.36 * 96000.0, 0.65 },
        { 192000.0, 0.30 * 192000.0, 0.27 * 192000.0, 0.65 },
        { 384000.0, 0.45 * 384000.0, 0.405 * 384000.0, 0.65 },
        { 48000.0, 0.20 * 48000.0, 8640.0, 0.65 },
        { 8000.0, 0.19 * 8000.0, 1520.0, 0.65 },
        { 44100.0, 0.43 * 44100.0, 16119.0, 0.0 },
        { 44100.0, 0.42 * 44100.0, 16670.0, 0.0 },
        { 44100.0, 0.39 * 44100.0, 14619.0, 0.0 },
        { 48000.0, 0.36 * 48000.0, 0.9 * 0.36 * 48000.0, 0.0 },
    };

    for (const auto& c : cases)
    {
        const double peak = sinePeak (c.sampleRate, c.resonance, c.cutoffHz, c.hz, 2.0);
        const double accurate = sinePeak (4.0 * c.sampleRate, c.resonance, c.cutoffHz, c.hz, 2.0);
        EXPECT_LE (peak, 1.25 * accurate) << c.hz << " Hz into " << c.cutoffHz << " Hz at " << c.sampleRate << " Hz, resonance "
                                          << c.resonance << ": " << peak << " against " << accurate;
    }
}

// An LFO sweeps the cutoff to and fro across a boundary between numbers of sub-steps (the edge
// of the accurate region at either resonance, and two and three sub-steps): where the number
// changes, the output steps no further than the signal's own steps elsewhere.
TEST (FilterMk1, CrossingASubStepBoundaryLeavesNoStep)
{
    using namespace jq04::filter_mk1;
    constexpr double rate = 44100.0;
    for (const auto& [resonance, edge] : { std::pair { 0.65, kAccurateRatio }, std::pair { 0.0, kAccurateRatioLow }, std::pair { 0.65, 2.0 * kAccurateRatio } })
    {
        auto f = makeFilter (rate, resonance, edge * rate);
        double previous = 0.0;
        double atCrossings = 0.0, elsewhere = 0.0;
        int crossings = 0, sinceCrossing = 2;

        for (int n = 0; n < static_cast<int> (1.1 * rate); ++n)
        {
            const double steps = f.steps;
            f.setCutoff (edge * rate * (1.0 + 0.1 * std::sin (2.0 * kPi * 3.0 * n / rate)));
            const double y = f.process (std::sin (2.0 * kPi * 110.0 * n / rate));
            const double slope = y - previous;
            previous = y;
            if (n < static_cast<int> (rate / 10)) // the filter's ringing from the start of the sine
                continue;

            // A change of the states shows in the sample of the change and the next one.
            sinceCrossing = f.steps != steps ? 0 : sinceCrossing + 1;
            crossings += sinceCrossing == 0 ? 1 : 0;
            if (sinceCrossing <= 1)
                atCrossings = std::max (atCrossings, std::abs (slope));
            else
                elsewhere = std::max (elsewhere, std::abs (slope));
        }

        EXPECT_GE (crossings, 5) << "resonance " << resonance;
        EXPECT_LE (atCrossings, elsewhere) << "resonance " << resonance;
    }
}

} // namespace
