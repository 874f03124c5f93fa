#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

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
    kernel and one compiled for AVX2 (see LanePath). Every operation here is always inlined
    for that reason. Compilers without the extensions get plain arrays, one lane at a time.

    Every operation gives, in every lane, exactly what the same operation of the scalar code
    gives, and nothing is fused or reordered (the engine builds with -ffp-contract=off, and no
    kernel is compiled for a target with FMA).

    This file holds the pack types themselves: lanes of doubles, masks, 64-bit integers,
    32-bit words and table indices, with their operators.
*/
namespace jq04
{

// Every function the lane kernels run is always inlined into them (see LanePath): a function
// with JQ04_LANES_INLINE, a lambda with JQ04_ALWAYS_INLINE after its parameters.
#if defined(__GNUC__) || defined(__clang__)
#define JQ04_LANES_VECTORS 1
#define JQ04_ALWAYS_INLINE __attribute__ ((always_inline))
#else
#define JQ04_LANES_VECTORS 0
#define JQ04_ALWAYS_INLINE
#endif
#define JQ04_LANES_INLINE inline JQ04_ALWAYS_INLINE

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

    /** N consecutive values of T in memory as a vector, at any alignment, and back. */
#if JQ04_LANES_VECTORS
    template <typename T, int N> struct UnalignedVectorOf
    {
        typedef T type __attribute__ ((vector_size (sizeof (T) * N), aligned (alignof (T)), may_alias));
    };

    template <typename T, int N>
    JQ04_LANES_INLINE Vector<T, N> readVector (const T* from)
    {
        return *reinterpret_cast<const typename UnalignedVectorOf<T, N>::type*> (from);
    }

    template <typename T, int N>
    JQ04_LANES_INLINE void writeVector (T* to, Vector<T, N> v)
    {
        *reinterpret_cast<typename UnalignedVectorOf<T, N>::type*> (to) = v;
    }
#else
    template <typename T, int N>
    JQ04_LANES_INLINE Vector<T, N> readVector (const T* from)
    {
        Vector<T, N> v;
        std::memcpy (&v, from, sizeof (v));
        return v;
    }

    template <typename T, int N>
    JQ04_LANES_INLINE void writeVector (T* to, Vector<T, N> v) { std::memcpy (to, &v, sizeof (v)); }
#endif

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

    /** r.part[p] = expression for every part p: for the operations on lanes of every part of dsp/Lanes.h. */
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

    /** N consecutive doubles read into the lanes, and written back: one unaligned access per
        register. */
    JQ04_LANES_INLINE static Lanes loadFrom (const double* from)
    {
        Lanes r;
        for (int p = 0; p < r.kParts; ++p)
            r.part[p] = lanes_detail::readVector<double, W> (from + p * W);
        return r;
    }
    JQ04_LANES_INLINE void storeTo (double* to) const
    {
        for (int p = 0; p < this->kParts; ++p)
            lanes_detail::writeVector<double, W> (to + p * W, this->part[p]);
    }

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

} // namespace jq04
