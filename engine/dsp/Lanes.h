#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
#include <immintrin.h>
#endif

/** The number type of the engine's kernels when they render several voices at once: Lanes<N>
    holds N doubles, one per voice, and every operation works on all of them side by side.
    The kernels are written once as templates over their number type; instantiated with
    double they are the per-voice code, with lanes the same code for N voices.

    The lanes are kept in vectors of W doubles (Lanes<N, W>, one vector by default), W being
    what one register holds where the kernel runs: with N a multiple of W every operation
    runs on N / W registers at once, whose chains of dependent steps then overlap.

    Lanes<N> rests on the compiler's vector extensions rather than on a SIMD library: the
    libraries fix their register width when a translation unit is compiled, while these
    vectors take the width of the function they are inlined into, so one build holds an SSE2
    kernel and one compiled for AVX2 (see VoiceLanes). Every operation here is always inlined
    for that reason. Compilers without the extensions get plain arrays, one lane at a time.

    Every operation gives, in every lane, exactly what the same operation of the scalar code
    gives: min, max and clamp are those of the standard library (NaN included), truncation
    and rounding are exact for every double, and nothing is fused or reordered (the engine
    builds with -ffp-contract=off, and no kernel is compiled for a target with FMA).

    The scalar side of the vocabulary (select, anyOf, lane, ...) is here too, so that a kernel
    reads the same for double and bool as for lanes and masks.
*/
namespace jq04
{

#if defined(__GNUC__) || defined(__clang__)
#define JQ04_LANES_VECTORS 1
#define JQ04_LANES_INLINE inline __attribute__ ((always_inline))
#else
#define JQ04_LANES_VECTORS 0
#define JQ04_LANES_INLINE inline
#endif

template <int N, int W = N> struct Lanes;
template <int N, int W = N> struct LaneMask;
template <int N, int W = N> struct LaneInts;
template <int N, int W = N> struct LaneWords;
template <int N, int W = N> struct LaneIndices;

namespace lanes_detail
{
#if JQ04_LANES_VECTORS
    template <typename T, int N> struct VectorOf { typedef T type __attribute__ ((vector_size (sizeof (T) * N))); };
#else
    // A stand-in for the vector extensions, one element at a time: the same operators, with
    // comparisons that give all bits set or none as the extensions do.
    template <typename T, int N> struct VectorOf
    {
        struct type
        {
            T element[N];
            T& operator[] (int i) { return element[i]; }
            T operator[] (int i) const { return element[i]; }

#define JQ04_ELEMENTWISE(op) \
            friend type operator op (type a, type b) { for (int i = 0; i < N; ++i) a[i] = a[i] op b[i]; return a; }
            JQ04_ELEMENTWISE (+) JQ04_ELEMENTWISE (-) JQ04_ELEMENTWISE (*) JQ04_ELEMENTWISE (/)
#undef JQ04_ELEMENTWISE
#define JQ04_ELEMENTWISE(op) \
            friend type operator op (type a, type b) requires std::is_integral_v<T> { for (int i = 0; i < N; ++i) a[i] = a[i] op b[i]; return a; }
            JQ04_ELEMENTWISE (&) JQ04_ELEMENTWISE (|) JQ04_ELEMENTWISE (^)
#undef JQ04_ELEMENTWISE
            friend type operator<< (type a, int s) requires std::is_integral_v<T> { for (int i = 0; i < N; ++i) a[i] = static_cast<T> (a[i] << s); return a; }
            friend type operator>> (type a, int s) requires std::is_integral_v<T> { for (int i = 0; i < N; ++i) a[i] = static_cast<T> (a[i] >> s); return a; }
            friend type operator- (type a) { for (int i = 0; i < N; ++i) a[i] = -a[i]; return a; }
            friend type operator~ (type a) requires std::is_integral_v<T> { for (int i = 0; i < N; ++i) a[i] = ~a[i]; return a; }

#define JQ04_ELEMENTWISE(op) \
            friend typename VectorOf<int64_t, N>::type operator op (type a, type b) \
            { typename VectorOf<int64_t, N>::type m; for (int i = 0; i < N; ++i) m[i] = a[i] op b[i] ? -1 : 0; return m; }
            JQ04_ELEMENTWISE (<) JQ04_ELEMENTWISE (<=) JQ04_ELEMENTWISE (>) JQ04_ELEMENTWISE (>=) JQ04_ELEMENTWISE (==) JQ04_ELEMENTWISE (!=)
#undef JQ04_ELEMENTWISE
        };
    };
#endif
    template <typename T, int N> using Vector = typename VectorOf<T, N>::type;

    /** N values of T in N / W vectors of W: the storage of every lane type. */
    template <typename T, int N, int W>
    struct Parts
    {
        static_assert (N % W == 0, "the lanes fill whole registers");
        static constexpr int kParts = N / W;
        using Part = Vector<T, W>;

        Part part[kParts];

        JQ04_LANES_INLINE T get (int i) const { return part[i / W][i % W]; }
        JQ04_LANES_INLINE void put (int i, T x) { part[i / W][i % W] = x; }

        JQ04_LANES_INLINE void fill (T x)
        {
            for (int p = 0; p < kParts; ++p)
                for (int i = 0; i < W; ++i)
                    part[p][i] = x;
        }
    };

    /** r.part[p] = expression for every part p. */
#define JQ04_PARTWISE(r, expression) for (int p = 0; p < r.kParts; ++p) r.part[p] = expression
} // namespace lanes_detail

/** Per-lane true or false, as comparisons of lanes give it: all bits set or none. */
template <int N, int W>
struct LaneMask : lanes_detail::Parts<int64_t, N, W>
{
    LaneMask() = default;
    JQ04_LANES_INLINE LaneMask (bool all) { this->fill (all ? -1 : 0); }

    JQ04_LANES_INLINE bool operator[] (int i) const { return this->get (i) != 0; }
    JQ04_LANES_INLINE void set (int i, bool on) { this->put (i, on ? -1 : 0); }

    friend JQ04_LANES_INLINE LaneMask operator&& (LaneMask a, LaneMask b) { LaneMask m; JQ04_PARTWISE (m, a.part[p] & b.part[p]); return m; }
    friend JQ04_LANES_INLINE LaneMask operator|| (LaneMask a, LaneMask b) { LaneMask m; JQ04_PARTWISE (m, a.part[p] | b.part[p]); return m; }
    friend JQ04_LANES_INLINE LaneMask operator! (LaneMask a) { LaneMask m; JQ04_PARTWISE (m, ~a.part[p]); return m; }
    friend JQ04_LANES_INLINE LaneMask operator== (LaneMask a, LaneMask b) { LaneMask m; JQ04_PARTWISE (m, ~(a.part[p] ^ b.part[p])); return m; }
    friend JQ04_LANES_INLINE LaneMask operator!= (LaneMask a, LaneMask b) { LaneMask m; JQ04_PARTWISE (m, a.part[p] ^ b.part[p]); return m; }
};

/** N doubles side by side. */
template <int N, int W>
struct Lanes : lanes_detail::Parts<double, N, W>
{
    using Mask = LaneMask<N, W>;

    Lanes() = default;
    JQ04_LANES_INLINE Lanes (double x) { this->fill (x); }

    JQ04_LANES_INLINE double operator[] (int i) const { return this->get (i); }
    JQ04_LANES_INLINE void set (int i, double x) { this->put (i, x); }

#define JQ04_LANES_ARITHMETIC(op)                                                                                               \
    friend JQ04_LANES_INLINE Lanes operator op (Lanes a, Lanes b) { Lanes r; JQ04_PARTWISE (r, a.part[p] op b.part[p]); return r; } \
    JQ04_LANES_INLINE Lanes& operator op##= (Lanes b) { return *this = *this op b; }
    JQ04_LANES_ARITHMETIC (+)
    JQ04_LANES_ARITHMETIC (-)
    JQ04_LANES_ARITHMETIC (*)
    JQ04_LANES_ARITHMETIC (/)
#undef JQ04_LANES_ARITHMETIC

    friend JQ04_LANES_INLINE Lanes operator- (Lanes a) { Lanes r; JQ04_PARTWISE (r, -a.part[p]); return r; }

#define JQ04_LANES_COMPARISON(op) \
    friend JQ04_LANES_INLINE Mask operator op (Lanes a, Lanes b) { Mask m; JQ04_PARTWISE (m, a.part[p] op b.part[p]); return m; }
    JQ04_LANES_COMPARISON (<)
    JQ04_LANES_COMPARISON (<=)
    JQ04_LANES_COMPARISON (>)
    JQ04_LANES_COMPARISON (>=)
    JQ04_LANES_COMPARISON (==)
    JQ04_LANES_COMPARISON (!=)
#undef JQ04_LANES_COMPARISON
};

/** N 64-bit integers side by side, in the lanes of N doubles: choices, stages and keys that
    differ from voice to voice, and the bit patterns of doubles. */
template <int N, int W>
struct LaneInts : lanes_detail::Parts<int64_t, N, W>
{
    using Mask = LaneMask<N, W>;

    LaneInts() = default;
    JQ04_LANES_INLINE explicit LaneInts (int64_t x) { this->fill (x); }

    JQ04_LANES_INLINE int64_t operator[] (int i) const { return this->get (i); }
    JQ04_LANES_INLINE void set (int i, int64_t x) { this->put (i, x); }

#define JQ04_LANES_INTEGER(op) \
    friend JQ04_LANES_INLINE LaneInts operator op (LaneInts a, LaneInts b) { LaneInts r; JQ04_PARTWISE (r, a.part[p] op b.part[p]); return r; }
    JQ04_LANES_INTEGER (+)
    JQ04_LANES_INTEGER (-)
    JQ04_LANES_INTEGER (&)
    JQ04_LANES_INTEGER (|)
#undef JQ04_LANES_INTEGER
    friend JQ04_LANES_INLINE LaneInts operator<< (LaneInts a, int s) { LaneInts r; JQ04_PARTWISE (r, a.part[p] << s); return r; }
    friend JQ04_LANES_INLINE LaneInts operator>> (LaneInts a, int s) { LaneInts r; JQ04_PARTWISE (r, a.part[p] >> s); return r; }

    friend JQ04_LANES_INLINE Mask operator== (LaneInts a, LaneInts b) { Mask m; JQ04_PARTWISE (m, a.part[p] == b.part[p]); return m; }
    friend JQ04_LANES_INLINE Mask operator!= (LaneInts a, LaneInts b) { Mask m; JQ04_PARTWISE (m, a.part[p] != b.part[p]); return m; }
};

/** N 32-bit unsigned words side by side: the states of the voices' random generators, which
    wrap as unsigned arithmetic does. */
template <int N, int W>
struct LaneWords : lanes_detail::Parts<uint32_t, N, W>
{
    LaneWords() = default;
    JQ04_LANES_INLINE LaneWords (uint32_t x) { this->fill (x); }

    JQ04_LANES_INLINE uint32_t operator[] (int i) const { return this->get (i); }
    JQ04_LANES_INLINE void set (int i, uint32_t x) { this->put (i, x); }

#define JQ04_LANES_WORDS(op) \
    friend JQ04_LANES_INLINE LaneWords operator op (LaneWords a, LaneWords b) { LaneWords r; JQ04_PARTWISE (r, a.part[p] op b.part[p]); return r; }
    JQ04_LANES_WORDS (+)
    JQ04_LANES_WORDS (*)
    JQ04_LANES_WORDS (^)
#undef JQ04_LANES_WORDS
    friend JQ04_LANES_INLINE LaneWords operator<< (LaneWords a, int s) { LaneWords r; JQ04_PARTWISE (r, a.part[p] << s); return r; }
    friend JQ04_LANES_INLINE LaneWords operator>> (LaneWords a, int s) { LaneWords r; JQ04_PARTWISE (r, a.part[p] >> s); return r; }
};

/** N table indices side by side, as 32-bit integers: what a read of a table per lane needs,
    and no more, so that they convert to and from doubles in one instruction. */
template <int N, int W>
struct LaneIndices : lanes_detail::Parts<int32_t, N, W>
{
    LaneIndices() = default;
    JQ04_LANES_INLINE explicit LaneIndices (int32_t x) { this->fill (x); }

    JQ04_LANES_INLINE int32_t operator[] (int i) const { return this->get (i); }
    JQ04_LANES_INLINE void set (int i, int32_t x) { this->put (i, x); }

    friend JQ04_LANES_INLINE LaneIndices operator+ (LaneIndices a, LaneIndices b) { LaneIndices r; JQ04_PARTWISE (r, a.part[p] + b.part[p]); return r; }
    friend JQ04_LANES_INLINE LaneIndices operator& (LaneIndices a, LaneIndices b) { LaneIndices r; JQ04_PARTWISE (r, a.part[p] & b.part[p]); return r; }

    friend JQ04_LANES_INLINE LaneMask<N, W> operator== (LaneIndices a, LaneIndices b)
    {
        LaneMask<N, W> m;
        for (int i = 0; i < N; ++i)
            m.set (i, a[i] == b[i]);
        return m;
    }
};

//==============================================================================
// The types a kernel's number type goes with: double with bool, int, uint32_t; Lanes<N> with
// LaneMask<N>, LaneInts<N>, LaneWords<N>.

template <typename Real> struct LaneTraits
{
    static constexpr int count = 1;
    using Mask = bool;
    using Int = int;
    using Word = uint32_t;
    using Index = int;
};

template <int N, int W> struct LaneTraits<Lanes<N, W>>
{
    static constexpr int count = N;
    using Mask = LaneMask<N, W>;
    using Int = LaneInts<N, W>;
    using Word = LaneWords<N, W>;
    using Index = LaneIndices<N, W>;
};

template <typename Real> using MaskOf = typename LaneTraits<Real>::Mask;
template <typename Real> using IntOf = typename LaneTraits<Real>::Int;
template <typename Real> using WordOf = typename LaneTraits<Real>::Word;
template <typename Real> using IndexOf = typename LaneTraits<Real>::Index;
template <typename Real> inline constexpr int laneCount = LaneTraits<Real>::count;
template <typename Real> inline constexpr bool isScalar = laneCount<Real> == 1;

//==============================================================================
// Lane access, for the parts of a kernel that stay one lane at a time.

JQ04_LANES_INLINE double lane (double x, int) { return x; }
JQ04_LANES_INLINE bool lane (bool x, int) { return x; }
template <typename T> requires std::is_integral_v<T> || std::is_enum_v<T>
JQ04_LANES_INLINE T lane (T x, int) { return x; }
template <int N, int W> JQ04_LANES_INLINE double lane (Lanes<N, W> x, int i) { return x[i]; }
template <int N, int W> JQ04_LANES_INLINE bool lane (LaneMask<N, W> x, int i) { return x[i]; }
template <int N, int W> JQ04_LANES_INLINE int64_t lane (LaneInts<N, W> x, int i) { return x[i]; }
template <int N, int W> JQ04_LANES_INLINE uint32_t lane (LaneWords<N, W> x, int i) { return x[i]; }
template <int N, int W> JQ04_LANES_INLINE int32_t lane (LaneIndices<N, W> x, int i) { return x[i]; }

template <typename T, typename U> requires (! requires (T t) { t.set (0, U {}); })
JQ04_LANES_INLINE void setLane (T& x, int, U value) { x = static_cast<T> (value); }
template <typename T, size_t N, typename U>
JQ04_LANES_INLINE void setLane (std::array<T, N>& x, int i, U value) { x[(size_t) i] = value; }
template <typename T, typename U> requires requires (T t) { t.set (0, U {}); }
JQ04_LANES_INLINE void setLane (T& x, int i, U value) { x.set (i, value); }

/** One voice's value into lane i of a field, and back. A field of the value's own type is a
    setting that all lanes share. */
template <typename Field, typename Value>
JQ04_LANES_INLINE void loadLane (Field& field, int i, Value value)
{
    if constexpr (std::is_same_v<Field, Value>)
        field = value;
    else if constexpr (std::is_enum_v<Value>)
        field.set (i, static_cast<int64_t> (value));
    else
        field.set (i, value);
}

template <typename Value, typename Field>
JQ04_LANES_INLINE void storeLane (Value& value, int i, const Field& field)
{
    if constexpr (std::is_same_v<Field, Value>)
        value = field;
    else
        value = static_cast<Value> (field[i]);
}

/** Calls f (lane) for every lane that the mask selects, in lane order. */
template <typename Function>
JQ04_LANES_INLINE void forEachLane (bool mask, Function&& f) { if (mask) f (0); }
template <int N, int W, typename Function>
JQ04_LANES_INLINE void forEachLane (LaneMask<N, W> mask, Function&& f) { for (int i = 0; i < N; ++i) if (mask[i]) f (i); }

/** The scalar function applied to every lane. */
template <typename Function>
JQ04_LANES_INLINE double perLane (double x, Function&& f) { return f (x); }
template <int N, int W, typename Function>
JQ04_LANES_INLINE Lanes<N, W> perLane (Lanes<N, W> x, Function&& f)
{
    Lanes<N, W> r;
    for (int i = 0; i < N; ++i)
        r.set (i, f (x[i]));
    return r;
}

//==============================================================================
// Masks.

JQ04_LANES_INLINE bool anyOf (bool m) { return m; }
JQ04_LANES_INLINE bool allOf (bool m) { return m; }

namespace lanes_detail
{
    /** The lanes of a mask register folded into one value by `op`: halves first, which the
        compiler keeps in vector registers, then the last pair. The kernels test masks often. */
    template <int W, typename Op>
    JQ04_LANES_INLINE int64_t foldLanes (Vector<int64_t, W> v, Op op)
    {
#if JQ04_LANES_VECTORS
        if constexpr (W == 4)
        {
            const Vector<int64_t, 2> low = __builtin_shufflevector (v, v, 0, 1);
            const Vector<int64_t, 2> high = __builtin_shufflevector (v, v, 2, 3);
            return foldLanes<2> (op (low, high), op);
        }
        else
#endif
        {
            int64_t folded = v[0];
            for (int i = 1; i < W; ++i)
                folded = op (folded, v[i]);
            return folded;
        }
    }
} // namespace lanes_detail

template <int N, int W> JQ04_LANES_INLINE bool anyOf (LaneMask<N, W> m)
{
    auto any = m.part[0];
    for (int p = 1; p < m.kParts; ++p)
        any |= m.part[p];
    return lanes_detail::foldLanes<W> (any, [] (auto a, auto b) { return a | b; }) != 0;
}

template <int N, int W> JQ04_LANES_INLINE bool allOf (LaneMask<N, W> m)
{
    auto all = m.part[0];
    for (int p = 1; p < m.kParts; ++p)
        all &= m.part[p];
    return lanes_detail::foldLanes<W> (all, [] (auto a, auto b) { return a & b; }) != 0;
}

/** a where the mask is set, b elsewhere: `mask ? a : b` lane by lane. */
template <typename T> requires std::is_arithmetic_v<T> || std::is_enum_v<T>
JQ04_LANES_INLINE T select (bool mask, T a, std::type_identity_t<T> b) { return mask ? a : b; }

namespace lanes_detail
{
    template <int N, typename Lanes, typename Mask>
    JQ04_LANES_INLINE Lanes selectParts (const Mask& m, const Lanes& a, const Lanes& b)
    {
        Lanes r;
#if JQ04_LANES_VECTORS
        JQ04_PARTWISE (r, m.part[p] ? a.part[p] : b.part[p]);
#else
        for (int i = 0; i < N; ++i)
            r.put (i, m.get (i) != 0 ? a.get (i) : b.get (i));
#endif
        return r;
    }
} // namespace lanes_detail

template <int N, int W> JQ04_LANES_INLINE Lanes<N, W> select (LaneMask<N, W> m, std::type_identity_t<Lanes<N, W>> a, std::type_identity_t<Lanes<N, W>> b)
{
    return lanes_detail::selectParts<N> (m, a, b);
}
template <int N, int W> JQ04_LANES_INLINE LaneInts<N, W> select (LaneMask<N, W> m, LaneInts<N, W> a, LaneInts<N, W> b)
{
    return lanes_detail::selectParts<N> (m, a, b);
}
template <int N, int W> JQ04_LANES_INLINE LaneMask<N, W> select (LaneMask<N, W> m, LaneMask<N, W> a, LaneMask<N, W> b)
{
    return (m && a) || (! m && b);
}

template <int N, int W> JQ04_LANES_INLINE LaneWords<N, W> select (LaneMask<N, W> m, LaneWords<N, W> a, LaneWords<N, W> b)
{
    for (int i = 0; i < N; ++i)
        a.set (i, m[i] ? a[i] : b[i]);
    return a;
}

/** Puts the saved value back in the lanes the mask selects. A setting that all lanes share is
    left alone: nothing per sample changes one. */
template <typename Mask, typename Field>
JQ04_LANES_INLINE void restoreLanes (Mask keepSaved, Field& field, const Field& saved)
{
    if constexpr (std::is_same_v<Mask, bool> || ! (std::is_arithmetic_v<Field> || std::is_enum_v<Field>))
        field = select (keepSaved, saved, field);
}

//==============================================================================
// The standard library's functions, lane by lane with the same results.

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
        return perLane (x, [] (double v) { return std::sqrt (v); });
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

//==============================================================================
// Table reads: every lane its own entry.

template <typename T> JQ04_LANES_INLINE double gather (const T* table, int index) { return static_cast<double> (table[index]); }

namespace lanes_detail
{
    /** W lanes' entries and steps of float rows (one row per lane), widened. The compiler's
        own code for this moves every float alone; on x86 each lane's pair is one read and the
        pairs are split in registers. The AVX2 form is inlined into the AVX2 kernel only (the
        kernel flattens every call into itself), and lanes of four exist only there. */
    template <int W>
    JQ04_LANES_INLINE void gatherPartWithStep (const float* const* rows, Vector<int32_t, W> index, Vector<double, W>& at, Vector<double, W>& step)
    {
        for (int i = 0; i < W; ++i)
        {
            const float* entry = rows[i] + index[i];
            at[i] = entry[0];
            step[i] = static_cast<float> (entry[1] - entry[0]);
        }
    }

#if JQ04_LANES_VECTORS && (defined(__x86_64__) || defined(_M_X64))
    JQ04_LANES_INLINE __m128 pairOf (const float* entry)
    {
        return _mm_castpd_ps (_mm_load_sd (reinterpret_cast<const double*> (entry)));
    }

    template <>
    JQ04_LANES_INLINE void gatherPartWithStep<2> (const float* const* rows, Vector<int32_t, 2> index, Vector<double, 2>& at, Vector<double, 2>& step)
    {
        const __m128 both = _mm_movelh_ps (pairOf (rows[0] + index[0]), pairOf (rows[1] + index[1]));
        const __m128 below = _mm_shuffle_ps (both, both, _MM_SHUFFLE (2, 0, 2, 0));
        const __m128 above = _mm_shuffle_ps (both, both, _MM_SHUFFLE (3, 1, 3, 1));
        at = reinterpret_cast<Vector<double, 2>> (_mm_cvtps_pd (below));
        step = reinterpret_cast<Vector<double, 2>> (_mm_cvtps_pd (_mm_sub_ps (above, below)));
    }

    __attribute__ ((target ("avx2"))) inline void gatherQuadWithStep (const float* const* rows, Vector<int32_t, 4> index,
                                                                      Vector<double, 4>& at, Vector<double, 4>& step)
    {
        const __m128 low = _mm_movelh_ps (pairOf (rows[0] + index[0]), pairOf (rows[1] + index[1]));
        const __m128 high = _mm_movelh_ps (pairOf (rows[2] + index[2]), pairOf (rows[3] + index[3]));
        const __m128 below = _mm_shuffle_ps (low, high, _MM_SHUFFLE (2, 0, 2, 0));
        const __m128 above = _mm_shuffle_ps (low, high, _MM_SHUFFLE (3, 1, 3, 1));
        at = reinterpret_cast<Vector<double, 4>> (_mm256_cvtps_pd (below));
        step = reinterpret_cast<Vector<double, 4>> (_mm256_cvtps_pd (_mm_sub_ps (above, below)));
    }
#endif
} // namespace lanes_detail

/** The entry at each lane's index and the step to the one after it, the difference taken in
    single precision: what a linear read of a float table needs, as readLevel and the spur
    tones read. `rows` is one table for all lanes, or one per lane; the entry after must be in
    the row. */
template <typename Rows>
JQ04_LANES_INLINE void gatherWithStep (const Rows& rows, int index, float& at, float& step)
{
    at = rows[index];
    step = rows[index + 1] - at;
}

template <typename Rows, int N, int W>
JQ04_LANES_INLINE void gatherWithStep (const Rows& rows, LaneIndices<N, W> index, Lanes<N, W>& at, Lanes<N, W>& step)
{
    for (int p = 0; p < at.kParts; ++p)
    {
        const float* partRows[W];
        for (int i = 0; i < W; ++i)
        {
            if constexpr (std::is_pointer_v<Rows>)
                partRows[i] = rows;
            else
                partRows[i] = rows[(size_t) (p * W + i)];
        }

#if JQ04_LANES_VECTORS && (defined(__x86_64__) || defined(_M_X64))
        if constexpr (W == 4)
        {
            lanes_detail::gatherQuadWithStep (partRows, index.part[p], at.part[p], step.part[p]);
            continue;
        }
#endif
        lanes_detail::gatherPartWithStep<W> (partRows, index.part[p], at.part[p], step.part[p]);
    }
}

template <typename T, int N, int W> JQ04_LANES_INLINE Lanes<N, W> gather (const T* table, LaneIndices<N, W> index)
{
    Lanes<N, W> r;
    for (int i = 0; i < N; ++i)
        r.set (i, static_cast<double> (table[index[i]]));
    return r;
}

#undef JQ04_PARTWISE

} // namespace jq04
