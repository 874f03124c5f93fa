#pragma once

#include "dsp/LaneShims.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
#include <immintrin.h>
#endif

/** The standard library's functions and the single-precision steps of the kernels, for double
    and lane by lane with the same results: min, max and clamp are those of the standard
    library (NaN included), truncation and rounding are exact for every double. */
namespace jq04
{

#if JQ04_LANES_VECTORS && defined(__x86_64__)
namespace lanes_detail
{
    /** Four indices as doubles in one instruction: GCC widens them in halves and joins those.
        Compiled for AVX2 like the only kernels that run lanes of four. */
    __attribute__ ((target ("avx2"))) inline Vector<double, 4> widenQuad (Vector<int32_t, 4> x)
    {
        return reinterpret_cast<Vector<double, 4>> (_mm256_cvtepi32_pd (reinterpret_cast<__m128i> (x)));
    }
} // namespace lanes_detail
#endif

namespace lanes
{
    // std::min returns its first argument unless the second is smaller, std::max unless it
    // is larger, and std::clamp is min (max (x, lo), hi): NaN and signed zeros included.
    JQ04_LANES_INLINE double min (double a, double b) { return std::min (a, b); }
    JQ04_LANES_INLINE double max (double a, double b) { return std::max (a, b); }
    JQ04_LANES_INLINE double clamp (double x, double lo, double hi) { return std::clamp (x, lo, hi); }
    JQ04_LANES_INLINE double abs (double x) { return std::abs (x); }
    JQ04_LANES_INLINE double sqrt (double x) { return std::sqrt (x); }
    JQ04_LANES_INLINE double copysign (double x, double sign) { return std::copysign (x, sign); }
    JQ04_LANES_INLINE double trunc (double x) { return std::trunc (x); }
    JQ04_LANES_INLINE double floor (double x) { return std::floor (x); }

    template <typename... T> struct LanesAmong;
    template <int N, int W, typename... T> struct LanesAmong<Lanes<N, W>, T...> { using type = Lanes<N, W>; };
    template <typename U, typename... T> struct LanesAmong<U, T...> : LanesAmong<T...> {};
    template <typename... T> using LanesIn = typename LanesAmong<T...>::type;
    template <typename... T> concept AnyLanes = requires { typename LanesIn<T...>; };

    // With lanes among the arguments, the others are taken as lanes of one value.
    template <typename A, typename B> requires AnyLanes<A, B>
    JQ04_LANES_INLINE LanesIn<A, B> min (A first, B second)
    {
        const LanesIn<A, B> a = first, b = second;
        return select (b < a, b, a);
    }
    template <typename A, typename B> requires AnyLanes<A, B>
    JQ04_LANES_INLINE LanesIn<A, B> max (A first, B second)
    {
        const LanesIn<A, B> a = first, b = second;
        return select (a < b, b, a);
    }
    template <typename X, typename Lo, typename Hi> requires AnyLanes<X, Lo, Hi>
    JQ04_LANES_INLINE LanesIn<X, Lo, Hi> clamp (X x, Lo lo, Hi hi)
    {
        using L = LanesIn<X, Lo, Hi>;
        return min (max (L (x), L (lo)), L (hi));
    }

    template <int N, int W> JQ04_LANES_INLINE LaneInts<N, W> bitsOf (Lanes<N, W> x)
    {
        LaneInts<N, W> r;
        static_assert (sizeof (r.part) == sizeof (x.part));
        std::memcpy (&r.part, &x.part, sizeof (r.part)); // a register move once inlined
        return r;
    }

    template <int N, int W> JQ04_LANES_INLINE Lanes<N, W> fromBits (LaneInts<N, W> bits)
    {
        Lanes<N, W> r;
        static_assert (sizeof (r.part) == sizeof (bits.part));
        std::memcpy (&r.part, &bits.part, sizeof (r.part));
        return r;
    }

    template <int N, int W> JQ04_LANES_INLINE Lanes<N, W> abs (Lanes<N, W> x) { return fromBits (bitsOf (x) & LaneInts<N, W> (INT64_MAX)); }

    template <int N, int W> JQ04_LANES_INLINE Lanes<N, W> copysign (Lanes<N, W> x, Lanes<N, W> sign)
    {
        return fromBits ((bitsOf (x) & LaneInts<N, W> (INT64_MAX)) | (bitsOf (sign) & LaneInts<N, W> (INT64_MIN)));
    }

    template <int N, int W> JQ04_LANES_INLINE Lanes<N, W> sqrt (Lanes<N, W> x)
    {
        return perLane (x, [] (double v) JQ04_ALWAYS_INLINE { return std::sqrt (v); });
    }

    /** floor for every double: below 2^52 an integral value rounds back exactly, and the one
        ulp it may round up by is taken off; from 2^52 every double is integral already. */
    template <int N, int W> JQ04_LANES_INLINE Lanes<N, W> floor (Lanes<N, W> x)
    {
        constexpr double kTwo52 = 0x1p52;
        const Lanes<N, W> a = abs (x);
        const Lanes<N, W> rounded = copysign ((a + kTwo52) - kTwo52, x); // to the nearest integer
        const Lanes<N, W> down = select (rounded > x, rounded - 1.0, rounded);
        // Keeps -0, +-inf and NaN as floor does.
        return select (a < kTwo52, copysign (down, x), x);
    }

    template <int N, int W> JQ04_LANES_INLINE Lanes<N, W> trunc (Lanes<N, W> x)
    {
        return copysign (floor (abs (x)), x);
    }

    /** The value rounded to single precision, kept in a double. */
    template <int N, int W> JQ04_LANES_INLINE Lanes<N, W> roundToFloat (Lanes<N, W> x)
    {
#if JQ04_LANES_VECTORS
        // Widened element by element, which the compiler makes one conversion of the register.
        using Floats = lanes_detail::Vector<float, W>;
        Lanes<N, W> r;
        for (int p = 0; p < r.kParts; ++p)
        {
            const Floats narrow = __builtin_convertvector (x.part[p], Floats);
            for (int i = 0; i < W; ++i)
                r.part[p][i] = narrow[i];
        }
        return r;
#else
        return perLane (x, [] (double v) { return static_cast<double> (static_cast<float> (v)); });
#endif
    }

    /** Integers of magnitude below 2^51 as doubles, exactly. */
    template <int N, int W> JQ04_LANES_INLINE Lanes<N, W> toReal (LaneInts<N, W> x)
    {
        constexpr double kShifter = 0x1.8p52;
        return fromBits (x + bitsOf (Lanes<N, W> (kShifter))) - kShifter;
    }

    /** Integral doubles of magnitude below 2^51 as integers, exactly. */
    template <int N, int W> JQ04_LANES_INLINE LaneInts<N, W> toInts (Lanes<N, W> x)
    {
        constexpr double kShifter = 0x1.8p52;
        return bitsOf (x + kShifter) - bitsOf (Lanes<N, W> (kShifter));
    }

    /** The words read as signed 32-bit integers, as doubles. */
    template <int N, int W> JQ04_LANES_INLINE Lanes<N, W> signedToReal (LaneWords<N, W> w)
    {
#if JQ04_LANES_VECTORS
        using Signed = lanes_detail::Vector<int32_t, W>;
        Lanes<N, W> r;
        JQ04_PARTWISE (r, __builtin_convertvector ((Signed) w.part[p], typename Lanes<N, W>::Part));
        return r;
#else
        Lanes<N, W> r;
        for (int i = 0; i < N; ++i)
            r.set (i, static_cast<double> (static_cast<int32_t> (w[i])));
        return r;
#endif
    }

    /** Truncated to table indices, for values within the range of int (as static_cast<int>). */
    template <int N, int W> JQ04_LANES_INLINE LaneIndices<N, W> truncToIndex (Lanes<N, W> x)
    {
        LaneIndices<N, W> r;
#if JQ04_LANES_VECTORS
        JQ04_PARTWISE (r, __builtin_convertvector (x.part[p], typename LaneIndices<N, W>::Part));
#else
        for (int i = 0; i < N; ++i)
            r.set (i, static_cast<int> (x[i]));
#endif
        return r;
    }

    template <int N, int W> JQ04_LANES_INLINE Lanes<N, W> toReal (LaneIndices<N, W> x)
    {
        Lanes<N, W> r;
#if JQ04_LANES_VECTORS
#if defined(__x86_64__)
        if constexpr (W == 4)
        {
            JQ04_PARTWISE (r, lanes_detail::widenQuad (x.part[p]));
            return r;
        }
#endif
        JQ04_PARTWISE (r, __builtin_convertvector (x.part[p], typename Lanes<N, W>::Part));
#else
        for (int i = 0; i < N; ++i)
            r.set (i, static_cast<double> (x[i]));
#endif
        return r;
    }

    JQ04_LANES_INLINE int truncToIndex (double x) { return static_cast<int> (x); }
    JQ04_LANES_INLINE double toReal (int x) { return static_cast<double> (x); }
    JQ04_LANES_INLINE double roundToFloat (double x) { return static_cast<double> (static_cast<float> (x)); }
    JQ04_LANES_INLINE double signedToReal (uint32_t w) { return static_cast<double> (static_cast<int32_t> (w)); }
} // namespace lanes

//==============================================================================
// Single-precision values: the kernels' float results are, in lanes, doubles rounded to float.
// Sums and products of two of them rounded back to float are those of float arithmetic, since
// a double holds them exactly enough.

template <typename Real> using FloatOf = std::conditional_t<isScalar<Real>, float, Real>;

JQ04_LANES_INLINE float toFloat (double x) { return static_cast<float> (x); }
template <int N, int W> JQ04_LANES_INLINE Lanes<N, W> toFloat (Lanes<N, W> x) { return lanes::roundToFloat (x); }

JQ04_LANES_INLINE double toDouble (float x) { return static_cast<double> (x); }
template <int N, int W> JQ04_LANES_INLINE Lanes<N, W> toDouble (Lanes<N, W> x) { return x; }

/** b - a and a + b in single precision. */
JQ04_LANES_INLINE float subtractFloats (float b, float a) { return b - a; }
template <int N, int W> JQ04_LANES_INLINE Lanes<N, W> subtractFloats (Lanes<N, W> b, Lanes<N, W> a) { return lanes::roundToFloat (b - a); }

JQ04_LANES_INLINE float addFloats (float a, float b) { return a + b; }
template <int N, int W> JQ04_LANES_INLINE Lanes<N, W> addFloats (Lanes<N, W> a, Lanes<N, W> b) { return lanes::roundToFloat (a + b); }

} // namespace jq04
