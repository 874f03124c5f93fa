#pragma once

#include "dsp/LanePack.h"

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <type_traits>

/** The vocabulary a kernel is written in, on the scalar side as on the lanes: the types a
    number type goes with, lane access, masks and select, so that a kernel reads the same for
    double and bool as for lanes and masks. */
namespace jq04
{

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
    setting that all lanes share: their voices must agree on it (a debug build checks that the
    lanes after the first bring the value the first did), or the last lane's would win. */
template <typename Field, typename Value>
JQ04_LANES_INLINE void loadLane (Field& field, int i, Value value)
{
    if constexpr (std::is_same_v<Field, Value>)
    {
        assert ((i == 0 || field == value) && "the voices of a group of lanes share this setting");
        field = value;
    }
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
    return lanes_detail::foldLanes<W> (any, [] (auto a, auto b) JQ04_ALWAYS_INLINE { return a | b; }) != 0;
}

template <int N, int W> JQ04_LANES_INLINE bool allOf (LaneMask<N, W> m)
{
    auto all = m.part[0];
    for (int p = 1; p < m.kParts; ++p)
        all &= m.part[p];
    return lanes_detail::foldLanes<W> (all, [] (auto a, auto b) JQ04_ALWAYS_INLINE { return a & b; }) != 0;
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

} // namespace jq04
