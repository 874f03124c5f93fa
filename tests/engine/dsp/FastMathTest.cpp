#include "dsp/FastMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <string>

namespace
{

using jq04::fastmath::approx::atan;
using jq04::fastmath::approx::exp2;
using jq04::fastmath::approx::log2;
using jq04::fastmath::approx::tan;
using jq04::fastmath::approx::tanh;

// One approximation against the math library over the range the engine uses it in. The error
// allowed is the larger of an absolute and a relative bound.
struct AccuracyCase
{
    std::string name;
    std::function<double (double)> approximation;
    std::function<double (double)> reference;
    double low;
    double high;
    double absoluteError;
    double relativeError;
};

class FastMathAccuracy : public testing::TestWithParam<AccuracyCase>
{
};

TEST_P (FastMathAccuracy, StaysWithinItsErrorBoundOverItsRange)
{
    const auto& c = GetParam();
    constexpr int kPoints = 200001;

    double worst = 0.0;
    double worstAt = c.low;

    for (int i = 0; i < kPoints; ++i)
    {
        // Evenly spaced points plus a small irrational offset, so that the points are not all
        // on round numbers where a polynomial may happen to be exact.
        const double t = (static_cast<double> (i) + 0.5 * std::numbers::sqrt2 - 0.5) / (kPoints - 1);
        const double x = std::clamp (c.low + (c.high - c.low) * t, c.low, c.high);
        const double expected = c.reference (x);
        const double bound = std::max (c.absoluteError, c.relativeError * std::abs (expected));
        const double excess = std::abs (c.approximation (x) - expected) / bound;

        if (excess > worst)
        {
            worst = excess;
            worstAt = x;
        }
    }

    EXPECT_LE (worst, 1.0) << c.name << ": worst error " << worst << " times the bound, at " << worstAt;
}

const double kEps = std::numeric_limits<double>::epsilon();

// The largest errors the approximations are held to: what they measure, plus a margin.
const double kExp2Relative = 4.0 * kEps;
const double kLog2Relative = 4.0 * kEps;
const double kTanRelative = 8.0 * kEps;
constexpr double kAtanRelative = 1.0e-12;
constexpr double kTanhAbsolute = 1.3e-13;
constexpr double kTanhSaturated = 5.0e-13;

INSTANTIATE_TEST_SUITE_P (
    FastMath, FastMathAccuracy,
    testing::Values (
        // Cutoff maps, pitch ratios, the cents correction and the glide: exponents of a few octaves.
        AccuracyCase { "exp2 near zero", exp2, [] (double x) { return std::exp2 (x); }, -2.0, 2.0, 0.0, kExp2Relative },
        AccuracyCase { "exp2 wide", exp2, [] (double x) { return std::exp2 (x); }, -60.0, 60.0, 0.0, kExp2Relative },
        // Frequencies from below 1 Hz to above the sample rate, and cutoff ratios near 1.
        AccuracyCase { "log2 frequencies", log2, [] (double x) { return std::log2 (x); }, 1.0e-3, 2.0e5, 1.0e-18, kLog2Relative },
        AccuracyCase { "log2 near one", log2, [] (double x) { return std::log2 (x); }, 0.5, 2.0, 1.0e-18, kLog2Relative },
        // Prewarped cutoffs: pi · f / rate for f from 0 to 0.45 of the rate.
        AccuracyCase { "tan cutoff range", tan, [] (double x) { return std::tan (x); }, 0.0, 0.45 * std::numbers::pi, 1.0e-18, kTanRelative },
        // The key tuning's warped frequencies, including their reciprocal range.
        AccuracyCase { "atan", atan, [] (double x) { return std::atan (x); }, -50.0, 50.0, 1.0e-18, kAtanRelative },
        AccuracyCase { "atan small", atan, [] (double x) { return std::atan (x); }, -1.0e-3, 1.0e-3, 1.0e-22, 4.0 * kEps },
        // Filter stages: tanh of drive times a node value, well past saturation.
        AccuracyCase { "tanh", tanh, [] (double x) { return std::tanh (x); }, -14.0, 14.0, kTanhAbsolute, 0.0 },
        AccuracyCase { "tanh saturated", tanh, [] (double x) { return std::tanh (x); }, -40.0, 40.0, kTanhSaturated, 0.0 },
        AccuracyCase { "tanh small", tanh, [] (double x) { return std::tanh (x); }, -1.0e-3, 1.0e-3, 0.0, 4.0 * kEps }),
    [] (const testing::TestParamInfo<AccuracyCase>& param)
    {
        std::string name = param.param.name;
        std::replace (name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST (FastMath, ExactWhereTheEngineReliesOnExactness)
{
    // Octaves and unit ratios are exact: 2^0 = 1, 2^n a power of two, log2 of a power of two an integer.
    for (int n = -30; n <= 30; ++n)
    {
        EXPECT_EQ (exp2 (static_cast<double> (n)), std::ldexp (1.0, n)) << n;
        EXPECT_EQ (log2 (std::ldexp (1.0, n)), static_cast<double> (n)) << n;
    }

    EXPECT_EQ (tan (0.0), 0.0);
    EXPECT_EQ (atan (0.0), 0.0);
    EXPECT_EQ (tanh (0.0), 0.0);
}

TEST (FastMath, RoundingMatchesTheLibraryExactly)
{
    for (const double x : { 0.0, 0.5, -0.5, 1.5, -1.5, 2.5, 0.49999999999999994, -0.49999999999999994,
                            2.4999999999999996, 11.5, -11.500000000000002, 1.0e15 + 0.5, 123.456, -7.0 })
        EXPECT_EQ (jq04::fastmath::approx::roundHalfAway (x), std::round (x)) << x;
}

TEST (FastMath, OddFunctionsAreOddAndTanhSaturates)
{
    for (const double x : { 1.0e-9, 0.3, 1.7, 4.0, 12.0 })
    {
        EXPECT_EQ (tanh (-x), -tanh (x)) << x;
        EXPECT_EQ (atan (-x), -atan (x)) << x;
        EXPECT_EQ (tan (-x), -tan (x)) << x;
    }

    EXPECT_NEAR (tanh (30.0), 1.0, kTanhSaturated);
    EXPECT_NEAR (tanh (-1.0e6), -1.0, kTanhSaturated);
    EXPECT_NEAR (tanh (std::numeric_limits<double>::infinity()), 1.0, kTanhSaturated);
    EXPECT_LE (tanh (1.0e6), 1.0);
}

TEST (FastMath, ForwardingFunctionsUseTheSelectedPath)
{
    const double x = 0.7318;

    if constexpr (jq04::fastmath::kLibmReference)
    {
        EXPECT_EQ (jq04::fastmath::tanh (x), std::tanh (x));
        EXPECT_EQ (jq04::fastmath::pow (3.7, x), std::pow (3.7, x));
    }
    else
    {
        EXPECT_EQ (jq04::fastmath::tanh (x), tanh (x));
        EXPECT_EQ (jq04::fastmath::pow (3.7, x), exp2 (x * log2 (3.7)));
    }

    EXPECT_NEAR (jq04::fastmath::log (x), std::log (x), 4.0 * kEps);
    EXPECT_NEAR (jq04::fastmath::exp (x), std::exp (x), 8.0 * kEps);
    EXPECT_NEAR (jq04::fastmath::pow (3.7, x), std::pow (3.7, x), 16.0 * kEps);
}

} // namespace
