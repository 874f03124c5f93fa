#pragma once

#include "dsp/LanePack.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
#include <immintrin.h>
#endif

/** Table reads, every lane its own entry: plain gathers, and the reads of an entry with the
    step to the next that the linear interpolations take, in x86 registers where there are. */
namespace jq04
{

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
    /** The entry at index and the one after it in the low half: one unaligned 8-byte read,
        which an entry at an odd index needs. The index is never negative: taken as unsigned,
        it needs no sign extension to address the row. */
    JQ04_LANES_INLINE __m128 pairOf (const float* row, int32_t index)
    {
        const float* entry = row + static_cast<uint32_t> (index);
        return _mm_castsi128_ps (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (entry)));
    }

    template <>
    JQ04_LANES_INLINE void gatherPartWithStep<2> (const float* const* rows, Vector<int32_t, 2> index, Vector<double, 2>& at, Vector<double, 2>& step)
    {
        const __m128 both = _mm_movelh_ps (pairOf (rows[0], index[0]), pairOf (rows[1], index[1]));
        const __m128 below = _mm_shuffle_ps (both, both, _MM_SHUFFLE (2, 0, 2, 0));
        const __m128 above = _mm_shuffle_ps (both, both, _MM_SHUFFLE (3, 1, 3, 1));
        at = reinterpret_cast<Vector<double, 2>> (_mm_cvtps_pd (below));
        step = reinterpret_cast<Vector<double, 2>> (_mm_cvtps_pd (_mm_sub_ps (above, below)));
    }

    __attribute__ ((target ("avx2"))) inline void gatherQuadWithStep (const float* const* rows, Vector<int32_t, 4> index,
                                                                      Vector<double, 4>& at, Vector<double, 4>& step)
    {
        const __m128 low = _mm_movelh_ps (pairOf (rows[0], index[0]), pairOf (rows[1], index[1]));
        const __m128 high = _mm_movelh_ps (pairOf (rows[2], index[2]), pairOf (rows[3], index[3]));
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

} // namespace jq04
