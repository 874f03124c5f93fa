#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

/** The transcendental functions of the per-sample path: polynomial and rational approximations
    accurate to a few units in the last place over the ranges the engine uses, several times
    faster than the math library. A build with JQ04_LIBM_REFERENCE defined sends every call to
    the math library instead; it is the reference the approximations are measured against.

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
    // Near-minimax polynomial coefficients, lowest order first.

    // 2^f on [-0.5, 0.5], degree 11, error 3e-18.
    inline constexpr double kExp2[] { 1.0, 0.6931471805599453, 0.24022650695910158, 0.055504108664821625,
                                      0.009618129107587256, 0.001333355814640647, 0.00015403530463724353,
                                      1.5252733841556773e-05, 1.3215432535912375e-06, 1.0178057087733941e-07,
                                      7.074194297288521e-09, 4.4558179083360645e-10 };

    // log2 ((1 + s) / (1 - s)) / s as a polynomial in s^2, |s| <= 3 - 2 sqrt 2, degree 7, error 3e-18.
    inline constexpr double kLog2[] { 2.8853900817779268, 0.9617966939259898, 0.577078016345514,
                                      0.4121985858422942, 0.3205985347650481, 0.26233436060329546,
                                      0.22091286734180157, 0.21366122502798326 };

    // sin (x) / x and cos (x) as polynomials in x^2 for x^2 <= 2, degrees 7 and 8, errors 2e-17 and 6e-19.
    inline constexpr double kSin[] { 1.0, -0.1666666666666653, 0.00833333333331891, -0.00019841269835498102,
                                     2.7557318089388517e-06, -2.5051987209390023e-08, 1.6051867549565362e-10,
                                     -7.425343761199178e-13 };
    inline constexpr double kCos[] { 1.0, -0.49999999999999994, 0.041666666666666026, -0.0013888888888855839,
                                     2.4801587293084304e-05, -2.7557317994789706e-07, 2.087665255832869e-09,
                                     -1.1465569975690518e-11, 4.640829816856986e-14 };

    // atan (x) / x as a polynomial in x^2 for |x| <= tan (pi/8), degree 10, error 3e-17.
    inline constexpr double kAtan[] { 1.0, -0.33333333333328435, 0.19999999998854168, -0.14285714180900647,
                                      0.11111106177375227, -0.09090773003240828, 0.07689952488233016,
                                      -0.066402251735395, 0.0568830340363325, -0.04347919839046537,
                                      0.021133752033748364 };

    // tanh (x) = x · P (x^2) / Q (x^2) for |x| <= 14, a rational fit with absolute error 5e-14.
    inline constexpr double kTanhP[] { 0.9999999999997037, 0.14783251096530053, 0.005387882115091893,
                                       7.226052080627165e-05, 3.973208706132293e-07, 8.578321384283252e-10,
                                       5.765507592337754e-13, 5.1932146515146586e-17 };
    inline constexpr double kTanhQ[] { 1.0, 0.48116584429711606, 0.032443163549715555, 0.0006994564309884788,
                                       5.986275173310712e-06, 2.0929080152967136e-08, 2.6430319606430696e-11,
                                       7.941732156597559e-15 };
    inline constexpr double kTanhLimit = 14.0;

    /** Part of c[0] + c[1]·x + ... in Estrin's scheme: the lower half plus the upper half times
        a power of x, which keeps the chain of dependent operations short. powers holds x, x^2,
        x^4 and x^8. */
    template <size_t First, size_t Count, size_t N>
    inline double estrin (const double (&c)[N], const double (&powers)[4])
    {
        if constexpr (Count == 1)
        {
            return c[First];
        }
        else
        {
            constexpr size_t half = std::bit_ceil (Count) / 2;
            constexpr auto level = static_cast<size_t> (std::countr_zero (half));
            return estrin<First, half> (c, powers) + estrin<First + half, Count - half> (c, powers) * powers[level];
        }
    }

    template <size_t N>
    inline double polynomial (const double (&c)[N], double x)
    {
        static_assert (N >= 2 && N <= 16);
        const double x2 = x * x;
        const double x4 = x2 * x2;
        const double powers[4] { x, x2, x4, x4 * x4 };
        return estrin<0, N> (c, powers);
    }

    /** x rounded to the nearest integer (halves to even), without a library call. */
    inline double roundToInteger (double x)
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

    /** 2^x for |x| up to 1022; beyond, 2^-1022 and 2^1023. */
    inline double exp2 (double x)
    {
        const double clamped = std::clamp (x, -1022.0, 1023.0);
        const double whole = roundToInteger (clamped);
        const double scale = std::bit_cast<double> ((static_cast<int64_t> (whole) + 1023) << 52);
        return polynomial (kExp2, clamped - whole) * scale;
    }

    /** log2 (x) for a positive, finite, normal x; a NaN gives a NaN. */
    inline double log2 (double x)
    {
        const auto bits = std::bit_cast<uint64_t> (x);
        // The mantissa moved into [sqrt 0.5, sqrt 2): offsetting by the bits of sqrt 0.5 before
        // splitting makes the exponent round to the nearer power of two.
        constexpr uint64_t kSqrtHalfBits = 0x3fe6a09e667f3bcdull;
        const uint64_t shifted = bits - kSqrtHalfBits;
        const auto exponent = static_cast<int64_t> (shifted) >> 52;
        const double m = std::bit_cast<double> (bits - (static_cast<uint64_t> (exponent) << 52));

        const double s = (m - 1.0) / (m + 1.0);
        // x - x is 0, or a NaN that carries a NaN input through.
        return s * polynomial (kLog2, s * s) + static_cast<double> (exponent) + (x - x);
    }

    /** tan (x) for |x| <= sqrt 2 (up to 0.45 pi, the highest angle the engine asks for). */
    inline double tan (double x)
    {
        const double z = x * x;
        return x * polynomial (kSin, z) / polynomial (kCos, z);
    }

    /** atan (x) for any x. */
    inline double atan (double x)
    {
        constexpr double kTanEighthPi = 0.41421356237309503;
        constexpr double kTanThreeEighthsPi = 2.414213562373095;
        constexpr double kQuarterPi = std::numbers::pi / 4.0;

        // Reduced to |r| <= tan (pi/8) with one division: atan x = offset + atan (num / den).
        const double a = std::abs (x);
        const bool middle = a > kTanEighthPi;
        const bool high = a > kTanThreeEighthsPi;
        const double num = high ? -1.0 : (middle ? a - 1.0 : a);
        const double den = high ? a : (middle ? a + 1.0 : 1.0);
        const double offset = high ? 2.0 * kQuarterPi : (middle ? kQuarterPi : 0.0);

        const double r = num / den;
        return std::copysign (offset + r * polynomial (kAtan, r * r), x);
    }

    /** tanh (x) for any x: the rational fit, with the input held to +-14 beyond which tanh
        is within 1.4e-12 of +-1. One division and a short chain of multiplications, which
        matters in the filters' Newton solves where every stage waits for the one before. */
    inline double tanh (double x)
    {
        const double c = std::clamp (x, -kTanhLimit, kTanhLimit);
        const double z = c * c;
        return c * polynomial (kTanhP, z) / polynomial (kTanhQ, z);
    }
}

inline double exp2 (double x)  { if constexpr (kLibmReference) return std::exp2 (x);  else return approx::exp2 (x); }
inline double log2 (double x)  { if constexpr (kLibmReference) return std::log2 (x);  else return approx::log2 (x); }
inline double tan (double x)   { if constexpr (kLibmReference) return std::tan (x);   else return approx::tan (x); }
inline double atan (double x)  { if constexpr (kLibmReference) return std::atan (x);  else return approx::atan (x); }
inline double tanh (double x)  { if constexpr (kLibmReference) return std::tanh (x);  else return approx::tanh (x); }
inline double round (double x) { if constexpr (kLibmReference) return std::round (x); else return approx::roundHalfAway (x); }

/** Natural logarithm and exponential through log2 and exp2. */
inline double log (double x)   { if constexpr (kLibmReference) return std::log (x);   else return approx::log2 (x) * std::numbers::ln2; }
inline double exp (double x)   { if constexpr (kLibmReference) return std::exp (x);   else return approx::exp2 (x * std::numbers::log2e); }

/** base^exponent for a positive base, through log2 and exp2. */
inline double pow (double base, double exponent)
{
    if constexpr (kLibmReference)
        return std::pow (base, exponent);
    else
        return approx::exp2 (exponent * approx::log2 (base));
}

} // namespace jq04::fastmath
