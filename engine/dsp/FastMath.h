#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <type_traits>

#include "dsp/Lanes.h"

/** The transcendental functions of the per-sample path: polynomial and rational approximations,
    several times faster than the math library. exp2, log2 and tan are accurate to a few units
    in the last place, tanh to 1e-13 and atan, which only places the keyed cutoff, to 8e-13. A
    build with JQ04_LIBM_REFERENCE defined sends every call to the math library instead; it
    is the reference the approximations are measured against.

    fastmath::approx holds the approximations themselves, present in both builds so that their
    accuracy can be checked anywhere.
*/
namespace jq04::fastmath
{

#if defined (JQ04_LIBM_REFERENCE) && JQ04_LIBM_REFERENCE
inline constexpr bool kLibmReference = true;
#else
inline constexpr bool kLibmReference = false;
#endif

namespace approx
{
    // Minimax coefficients, lowest order first, as tools/fastmath/fit_approximations.py prints
    // them. The errors are the largest measured in double arithmetic over each range.

    // 2^f for |f| <= 0.5, degree 10 with the constant 1 exact: relative error 7e-16.
    inline constexpr double kExp2[] { 1.0, 0.6931471805599516, 0.24022650695910472, 0.05550410866434658,
                                      0.009618129107380713, 0.0013333558246480786, 0.00015403530800819508,
                                      1.5252647747663386e-05, 1.3215235634185397e-06, 1.0210506464321466e-07,
                                      7.111758783793719e-09 };

    // log2 ((1 + s) / (1 - s)) / s as a polynomial in s^2, |s| <= 3 - 2 sqrt 2, degree 6:
    // log2 relative error 8e-16.
    inline constexpr double kLog2[] { 2.885390081777927, 0.9617966939243245, 0.5770780172502938,
                                      0.41219840147299414, 0.3206164258501807, 0.2614431097275333,
                                      0.2429289963811819 };

    // tan (x) = x · P (x^2) / Q (x^2) for x^2 <= 2, degrees 3 and 4: relative error 1.2e-15.
    inline constexpr double kTanP[] { 1.0, -0.13350145681672934, 0.003439222211270409, -1.8103519458771675e-05 };
    inline constexpr double kTanQ[] { 1.0, -0.46683479015007295, 0.025717485594735842, -0.0003142139996590741,
                                      5.099010763477222e-07 };

    // atan (x) / x as a polynomial in x^2 for |x| <= tan (pi/8), degree 7: relative error 8e-13.
    inline constexpr double kAtan[] { 1.0, -0.3333333329572932, 0.19999994326773532, -0.14285423642390274,
                                      0.11104004304776623, -0.08996844635185905, 0.06991239865957172,
                                      -0.03792474292138246 };

    // tanh (x) = x · P (x^2) / Q (x^2) for |x| <= 14.5, degrees 7 and 7: absolute error 1e-13.
    // Beyond, the input is held at the limit, where tanh is 5.1e-13 short of 1.
    inline constexpr double kTanhP[] { 1.0, 0.14775270936022983, 0.0053763849846447, 7.187325588254852e-05,
                                       3.929366064497012e-07, 8.40517882060836e-10, 5.570429582190828e-13,
                                       4.919595178982268e-17 };
    inline constexpr double kTanhQ[] { 1.0, 0.4810860426928384, 0.03240506588391848, 0.0006970101582587621,
                                       5.9394021265266806e-06, 2.0612902067979638e-08, 2.5732790274422783e-11,
                                       7.603496848483535e-15 };
    inline constexpr double kTanhLimit = 14.5;

    // The odd functions' P (0) and the denominators' Q (0) are 1, which the evaluations below
    // write as x itself and as 1.
    static_assert (kTanP[0] == 1.0 && kAtan[0] == 1.0 && kTanhP[0] == 1.0);
    static_assert (kTanQ[0] == 1.0 && kTanhQ[0] == 1.0);

    // The polynomials below are written out by hand: their terms are formed in parallel and
    // summed in a shallow tree, with tan's and atan's leading factor of x (and atan's offset,
    // log2's exponent) folded into the terms instead of applied at the end. That keeps the
    // chain of dependent operations short. tanh, whose chain is dominated by its division,
    // applies its x at the end: folding it in costs more multiplications than it saves.

// The approximations for any number type, double or lanes: each lane computes exactly what
// the scalar evaluation does.
namespace generic
{
    /** x rounded to the nearest integer (halves to even), without a library call. */
    template <typename Real>
    JQ04_LANES_INLINE Real roundToInteger (Real x)
    {
        constexpr double kShifter = 0x1.8p52;
        return (x + kShifter) - kShifter;
    }

    /** x rounded to the nearest integer with halves away from zero, as std::round, for
        |x| < 2^62; exact, without a library call. */
    inline double roundHalfAway (double x)
    {
        const double whole = static_cast<double> (static_cast<int64_t> (x));
        const double rest = x - whole; // exact
        return whole + (rest >= 0.5 ? 1.0 : (rest <= -0.5 ? -1.0 : 0.0));
    }

    /** roundHalfAway in every lane: the truncation below 2^51 is exact in lanes too; any lane
        beyond (or NaN) takes the scalar conversion, whose out-of-range result it keeps. */
    template <int N, int W>
    JQ04_LANES_INLINE Lanes<N, W> roundHalfAway (Lanes<N, W> x)
    {
        if (! allOf (lanes::abs (x) < 0x1p51))
            return perLane (x, [] (double v) JQ04_ALWAYS_INLINE { return roundHalfAway (v); });

        const Lanes<N, W> whole = lanes::trunc (x);
        const Lanes<N, W> rest = x - whole;
        return whole + select (rest >= 0.5, Lanes<N, W> (1.0), select (rest <= -0.5, Lanes<N, W> (-1.0), Lanes<N, W> (0.0)));
    }

    /** 2^whole for an integral whole in -1022..1023, built from its bits. */
    inline double powerOfTwo (double whole) { return std::bit_cast<double> ((static_cast<int64_t> (whole) + 1023) << 52); }
    template <int N, int W>
    JQ04_LANES_INLINE Lanes<N, W> powerOfTwo (Lanes<N, W> whole)
    {
        return lanes::fromBits ((lanes::toInts (whole) + LaneInts<N, W> (1023)) << 52);
    }

    /** log2's split of x into the exponent that rounds to the nearer power of two and the
        mantissa in [sqrt 0.5, sqrt 2). */
    struct Log2Split
    {
        double exponent;
        double mantissa;
    };

    inline Log2Split splitForLog2 (double x)
    {
        const auto bits = std::bit_cast<uint64_t> (x);
        // Offsetting by the bits of sqrt 0.5 before splitting makes the exponent round to the
        // nearer power of two.
        constexpr uint64_t kSqrtHalfBits = 0x3fe6a09e667f3bcdull;
        const uint64_t shifted = bits - kSqrtHalfBits;
        const auto exponent = static_cast<int64_t> (shifted) >> 52;
        const double m = std::bit_cast<double> (bits - (static_cast<uint64_t> (exponent) << 52));
        return { static_cast<double> (exponent), m };
    }

    template <int N, int W>
    struct Log2Lanes
    {
        Lanes<N, W> exponent;
        Lanes<N, W> mantissa;
    };

    template <int N, int W>
    JQ04_LANES_INLINE Log2Lanes<N, W> splitForLog2 (Lanes<N, W> x)
    {
        // The same bits as the scalar split; the exponent of any double fits the exact conversion.
        const LaneInts<N, W> bits = lanes::bitsOf (x);
        const LaneInts<N, W> exponent = (bits - LaneInts<N, W> (0x3fe6a09e667f3bcdll)) >> 52;
        return { lanes::toReal (exponent), lanes::fromBits (bits - (exponent << 52)) };
    }

    /** 2^x for |x| up to 1022; beyond, 2^-1022 and 2^1023. */
    template <typename Real>
    JQ04_LANES_INLINE Real exp2 (Real x)
    {
        const Real clamped = lanes::clamp (x, -1022.0, 1023.0);
        const Real whole = roundToInteger (clamped);
        const Real scale = powerOfTwo (whole);

        const auto& c = kExp2;
        const Real f = clamped - whole;
        const Real f2 = f * f;
        const Real f3 = f2 * f;
        const Real f4 = f2 * f2;
        const Real low = ((c[0] + c[1] * f) + c[2] * f2) + (c[3] + c[4] * f) * f3;
        const Real high = ((c[5] + c[6] * f) + c[7] * f2) * (f2 * f3)
                        + ((c[8] + c[9] * f) + c[10] * f2) * (f4 * f4);
        return (low + high) * scale;
    }

    /** log2 (x) for a positive, finite, normal x; a NaN gives a NaN. */
    template <typename Real>
    JQ04_LANES_INLINE Real log2 (Real x)
    {
        const auto split = splitForLog2 (x);
        const Real m = split.mantissa;
        // x - x is 0, or a NaN that carries a NaN input through.
        const Real whole = split.exponent + (x - x);

        const auto& c = kLog2;
        const Real s = (m - 1.0) / (m + 1.0);
        const Real z = s * s;
        const Real sz = s * z;
        const Real sz2 = sz * z;
        return (((whole + c[0] * s) + c[1] * sz) + (c[2] + c[3] * z) * sz2)
             + ((c[4] + c[5] * z) + c[6] * (z * z)) * (sz2 * (z * z));
    }

    /** tan (x) for |x| <= sqrt 2 (up to 0.45 pi, the highest angle the engine asks for). */
    template <typename Real>
    JQ04_LANES_INLINE Real tan (Real x)
    {
        const auto& p = kTanP;
        const auto& q = kTanQ;
        const Real z = x * x;
        const Real xz = x * z;
        const Real z2 = z * z;
        const Real num = (x + p[1] * xz) + (p[2] + p[3] * z) * (xz * z);
        const Real den = ((1.0 + q[1] * z) + q[2] * z2) + (q[3] + q[4] * z) * (z2 * z);
        return num / den;
    }

    /** atan (x) for any x. */
    template <typename Real>
    JQ04_LANES_INLINE Real atan (Real x)
    {
        constexpr double kTanEighthPi = 0.41421356237309503;
        constexpr double kTanThreeEighthsPi = 2.414213562373095;
        constexpr double kQuarterPi = std::numbers::pi / 4.0;

        // Reduced to |r| <= tan (pi/8) with one division: atan x = offset + atan (num / den).
        const Real a = lanes::abs (x);
        const auto middle = a > kTanEighthPi;
        const auto high = a > kTanThreeEighthsPi;
        const Real num = select (high, Real (-1.0), select (middle, a - 1.0, a));
        const Real den = select (high, a, select (middle, a + 1.0, Real (1.0)));
        const Real offset = select (high, Real (2.0 * kQuarterPi), select (middle, Real (kQuarterPi), Real (0.0)));

        const auto& c = kAtan;
        const Real r = num / den;
        const Real z = r * r;
        const Real rz = r * z;
        const Real z2 = z * z;
        const Real rz3 = rz * z2;
        const Real low = ((offset + r) + c[1] * rz) + c[2] * (rz * z);
        const Real upper = (c[3] + c[4] * z) * rz3 + ((c[5] + c[6] * z) + c[7] * z2) * (rz3 * z2);
        return lanes::copysign (low + upper, x);
    }

    /** tanh (x) for any x: the rational fit, with the input held to +-kTanhLimit. One
        division and a short chain of multiplications, which matters in the filters' Newton
        solves where every stage waits for the one before. */
    template <typename Real>
    JQ04_LANES_INLINE Real tanh (Real x)
    {
        const auto& p = kTanhP;
        const auto& q = kTanhQ;
        const Real c = lanes::clamp (x, -kTanhLimit, kTanhLimit);
        const Real z = lanes::min (x * x, kTanhLimit * kTanhLimit); // c * c, one step sooner
        const Real z2 = z * z;
        const Real z3 = z2 * z;
        const Real z5 = z2 * z3;
        const Real num = (((1.0 + p[1] * z) + p[2] * z2) + (p[3] + p[4] * z) * z3)
                       + ((p[5] + p[6] * z) + p[7] * z2) * z5;
        const Real den = (((1.0 + q[1] * z) + q[2] * z2) + (q[3] + q[4] * z) * z3)
                       + ((q[5] + q[6] * z) + q[7] * z2) * z5;
        return c * num / den;
    }
} // namespace generic

    inline double roundToInteger (double x) { return generic::roundToInteger (x); }
    inline double roundHalfAway (double x) { return generic::roundHalfAway (x); }
    inline double exp2 (double x) { return generic::exp2 (x); }
    inline double log2 (double x) { return generic::log2 (x); }
    inline double tan (double x) { return generic::tan (x); }
    inline double atan (double x) { return generic::atan (x); }
    inline double tanh (double x) { return generic::tanh (x); }
}

// Each function for double and for lanes alike: the approximation, or in the reference build
// the math library's function lane by lane.
#define JQ04_FASTMATH_FUNCTION(name, approximation, library)                                     \
    template <typename Real>                                                                    \
    JQ04_LANES_INLINE Real name (Real x)                                                        \
    {                                                                                           \
        if constexpr (kLibmReference)                                                           \
            return perLane (x, [] (double v) JQ04_ALWAYS_INLINE { return library; });           \
        else                                                                                    \
            return approximation;                                                               \
    }

JQ04_FASTMATH_FUNCTION (exp2, approx::generic::exp2 (x), std::exp2 (v))
JQ04_FASTMATH_FUNCTION (log2, approx::generic::log2 (x), std::log2 (v))
JQ04_FASTMATH_FUNCTION (tan, approx::generic::tan (x), std::tan (v))
JQ04_FASTMATH_FUNCTION (atan, approx::generic::atan (x), std::atan (v))
JQ04_FASTMATH_FUNCTION (tanh, approx::generic::tanh (x), std::tanh (v))
JQ04_FASTMATH_FUNCTION (round, approx::generic::roundHalfAway (x), std::round (v))

/** Natural logarithm and exponential through log2 and exp2. */
JQ04_FASTMATH_FUNCTION (log, approx::generic::log2 (x) * std::numbers::ln2, std::log (v))
JQ04_FASTMATH_FUNCTION (exp, approx::generic::exp2 (x * std::numbers::log2e), std::exp (v))

#undef JQ04_FASTMATH_FUNCTION

/** base^exponent for a positive base, through log2 and exp2. */
inline double pow (double base, double exponent)
{
    if constexpr (kLibmReference)
        return std::pow (base, exponent);
    else
        return approx::exp2 (exponent * approx::log2 (base));
}

} // namespace jq04::fastmath
