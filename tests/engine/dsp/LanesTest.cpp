// Lanes compute, lane by lane, what the same code computes on one double: the standard
// library's functions and the fast math, over ordinary values and the awkward ones (signed
// zeros, halves, the ends of exact integer range, infinities, NaN).
#include "dsp/FastMath.h"
#include "dsp/Lanes.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace
{
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

const std::vector<double> kAwkward = {
    0.0, -0.0, 5e-324, -5e-324, 0.49999999999999994, 0.5, -0.5, 1.5, -2.5, 3.7, -3.7, 1.0e-300, 1.0e300, -1.0e300,
    0x1p51 - 0.5, 0x1p51, 0x1p52 - 0.5, 0x1p52, -0x1p52 + 0.5, 0x1p53 + 2.0, 1.0 / 3.0, -1.0e-9, kInf, -kInf, kNaN, -kNaN,
};

// The same bits, or NaN on both sides (whose sign and payload no function here promises).
::testing::AssertionResult same (double expected, double actual)
{
    if (std::bit_cast<uint64_t> (expected) == std::bit_cast<uint64_t> (actual) || (std::isnan (expected) && std::isnan (actual)))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected " << expected << " (bits " << std::hex << std::bit_cast<uint64_t> (expected)
                                         << "), got " << actual << " (bits " << std::bit_cast<uint64_t> (actual) << ")";
}

template <typename L>
class LanesTest : public ::testing::Test
{
protected:
    static constexpr int N = jq04::laneCount<L>;

    // Applies `lanesFunction` to the values N at a time (each lane a different value, the
    // last group padded) and compares every lane with `scalarFunction` on its value.
    template <typename LanesFunction, typename ScalarFunction>
    static void expectLaneByLane (const std::vector<double>& values, LanesFunction&& lanesFunction, ScalarFunction&& scalarFunction)
    {
        for (size_t first = 0; first < values.size(); first += N)
        {
            L x;
            for (int i = 0; i < N; ++i)
                x.set (i, values[(first + (size_t) i) % values.size()]);

            const L result = lanesFunction (x);
            for (int i = 0; i < N; ++i)
                EXPECT_TRUE (same (scalarFunction (x[i]), result[i])) << "at " << x[i];
        }
    }

    // Every pair of awkward values, each as the first and as the second argument.
    template <typename LanesFunction, typename ScalarFunction>
    static void expectPairsLaneByLane (LanesFunction&& lanesFunction, ScalarFunction&& scalarFunction)
    {
        for (const double b : kAwkward)
            expectLaneByLane (kAwkward, [&] (L a) { return lanesFunction (a, L (b)); }, [&] (double a) { return scalarFunction (a, b); });
    }
};

using LaneTypes = ::testing::Types<jq04::Lanes<2>, jq04::Lanes<4>>;
TYPED_TEST_SUITE (LanesTest, LaneTypes);

TYPED_TEST (LanesTest, OrderingFunctionsKeepTheLibrarysArgumentOrder)
{
    namespace lanes = jq04::lanes;
    using L = TypeParam;

    // Which argument comes back on a tie or a NaN is what makes two clamps differ.
    TestFixture::expectPairsLaneByLane ([] (L a, L b) { return lanes::min (a, b); }, [] (double a, double b) { return std::min (a, b); });
    TestFixture::expectPairsLaneByLane ([] (L a, L b) { return lanes::max (a, b); }, [] (double a, double b) { return std::max (a, b); });
    TestFixture::expectPairsLaneByLane ([] (L a, L b) { return lanes::copysign (a, b); }, [] (double a, double b) { return std::copysign (a, b); });
    TestFixture::expectLaneByLane (kAwkward, [] (L x) { return lanes::clamp (x, -0.0, 1.0); }, [] (double x) { return std::clamp (x, -0.0, 1.0); });
    TestFixture::expectLaneByLane (kAwkward, [] (L x) { return lanes::clamp (x, 0.05, 0.95); }, [] (double x) { return std::clamp (x, 0.05, 0.95); });
}

TYPED_TEST (LanesTest, RoundingAndMagnitudeMatchTheLibrary)
{
    namespace lanes = jq04::lanes;
    using L = TypeParam;

    TestFixture::expectLaneByLane (kAwkward, [] (L x) { return lanes::floor (x); }, [] (double x) { return std::floor (x); });
    TestFixture::expectLaneByLane (kAwkward, [] (L x) { return lanes::trunc (x); }, [] (double x) { return std::trunc (x); });
    TestFixture::expectLaneByLane (kAwkward, [] (L x) { return lanes::abs (x); }, [] (double x) { return std::abs (x); });
    TestFixture::expectLaneByLane (kAwkward, [] (L x) { return lanes::sqrt (x); }, [] (double x) { return std::sqrt (x); });
    TestFixture::expectLaneByLane (kAwkward, [] (L x) { return lanes::roundToFloat (x); },
                                   [] (double x) { return static_cast<double> (static_cast<float> (x)); });
}

TYPED_TEST (LanesTest, IntegersConvertExactlyOverTheirRange)
{
    namespace lanes = jq04::lanes;
    using L = TypeParam;

    const std::vector<double> integers = { 0.0, 1.0, -1.0, 127.0, -128.0, 4096.0, 0x1p51 - 1.0, -0x1p51 + 1.0, 123456789012.0 };
    TestFixture::expectLaneByLane (integers, [] (L x) { return lanes::toReal (lanes::toInts (x)); }, [] (double x) { return x; });

    L x;
    for (int i = 0; i < TestFixture::N; ++i)
        x.set (i, integers[(size_t) i]);
    const auto ints = lanes::toInts (x);
    for (int i = 0; i < TestFixture::N; ++i)
        EXPECT_EQ (ints[i], static_cast<int64_t> (integers[(size_t) i]));
}

TYPED_TEST (LanesTest, FastMathGivesTheSameBitsAsOnOneDouble)
{
    namespace fastmath = jq04::fastmath;
    using L = TypeParam;

    // A sweep over each function's working range, with the awkward values the range allows.
    const auto sweep = [] (double low, double high)
    {
        std::vector<double> values;
        for (int i = 0; i <= 997; ++i)
            values.push_back (low + (high - low) * i / 997.0);
        for (const double x : kAwkward)
            if (x >= low && x <= high)
                values.push_back (x);
        return values;
    };

    TestFixture::expectLaneByLane (sweep (-1022.0, 1023.0), [] (L x) { return fastmath::exp2 (x); }, [] (double x) { return fastmath::exp2 (x); });
    TestFixture::expectLaneByLane (sweep (1.0e-300, 1.0e300), [] (L x) { return fastmath::log2 (x); }, [] (double x) { return fastmath::log2 (x); });
    TestFixture::expectLaneByLane (sweep (1.0e-3, 1.0e5), [] (L x) { return fastmath::log (x); }, [] (double x) { return fastmath::log (x); });
    TestFixture::expectLaneByLane (sweep (-700.0, 700.0), [] (L x) { return fastmath::exp (x); }, [] (double x) { return fastmath::exp (x); });
    TestFixture::expectLaneByLane (sweep (-1.5, 1.5), [] (L x) { return fastmath::tan (x); }, [] (double x) { return fastmath::tan (x); });
    TestFixture::expectLaneByLane (sweep (-1.0e6, 1.0e6), [] (L x) { return fastmath::atan (x); }, [] (double x) { return fastmath::atan (x); });
    TestFixture::expectLaneByLane (sweep (-40.0, 40.0), [] (L x) { return fastmath::tanh (x); }, [] (double x) { return fastmath::tanh (x); });
    TestFixture::expectLaneByLane (kAwkward, [] (L x) { return fastmath::round (x); }, [] (double x) { return fastmath::round (x); });
}
} // namespace
