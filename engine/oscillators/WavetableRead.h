#pragma once

#include "dsp/FastMath.h"
#include "dsp/Lanes.h"
#include "oscillators/HarmonicLevels.h"
#include "oscillators/TableSearch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <type_traits>
#include <vector>

namespace jq04
{

/** The per-sample lookups shared by the wavetable oscillators: the pair of recorded cycles
    around a frequency with their crossfade weight, and a linearly interpolated level read. */

/** The natural logarithms of a set's cycle frequencies, in single precision as the reads use
    them; computed once when the set is built. */
inline std::vector<float> frequencyLogs (const float* frequencies, int numCycles)
{
    std::vector<float> logs ((size_t) numCycles);
    for (size_t n = 0; n < logs.size(); ++n)
        logs[n] = std::log (frequencies[n]);
    return logs;
}

/** One float row per lane: where each lane reads its table. */
template <typename Real>
using RowOf = std::conditional_t<isScalar<Real>, const float*, std::array<const float*, laneCount<Real>>>;

/** Row i of each lane: the entry at each lane's index, widened to double. */
inline FloatOf<double> gatherRow (const float* row, int index) { return row[index]; }

template <size_t N, int W>
JQ04_LANES_INLINE Lanes<(int) N, W> gatherRow (const std::array<const float*, N>& rows, LaneIndices<(int) N, W> index)
{
    Lanes<(int) N, W> r;
    for (int i = 0; i < (int) N; ++i)
        r.set (i, static_cast<double> (rows[(size_t) i][index[i]]));
    return r;
}

/** Where a phase falls in a cycle: the entry below it, the one after (wrapping) and the
    fraction between them. */
template <typename Real>
struct ReadPointOf
{
    IndexOf<Real> index;
    IndexOf<Real> next;
    Real frac;
};

using ReadPoint = ReadPointOf<double>;

template <typename Real>
JQ04_LANES_INLINE ReadPointOf<Real> readPointFor (Real phase)
{
    using Index = IndexOf<Real>;
    const Index mask (kWavetableCycleLength - 1);
    const Real x = kWavetableCycleLength * phase;
    const Real whole = lanes::trunc (x);
    const Index i = lanes::truncToIndex (whole) & mask;
    return { i, (i + Index (1)) & mask, x - whole };
}

/** The level read at the point, linearly interpolated (the step between the two entries is
    taken in single precision, as the table holds them). */
template <typename Real>
JQ04_LANES_INLINE Real readLevel (const RowOf<Real>& level, const ReadPointOf<Real>& p)
{
    const FloatOf<Real> below = gatherRow (level, p.index);
    return toDouble (below) + toDouble (subtractFloats (gatherRow (level, p.next), below)) * p.frac;
}

/** The stored level of a cycle nearest to absolute level d: the clamp only acts outside the
    frequency span of the set. */
inline int storedLevel (int d, int firstLevel, int levelCount)
{
    return std::clamp (d - firstLevel, 0, levelCount - 1);
}

template <typename Real>
JQ04_LANES_INLINE Real lerp (Real x, Real y, Real t)
{
    return x + (y - x) * t;
}

template <typename Real>
struct CycleReadOf
{
    Real out;
    Real amp;   // fundamental amplitude, crossfaded like the samples
};

using CycleRead = CycleReadOf<double>;

/** What one lane's read of a set needs besides the phase, found by that lane's own search:
    the rows of the two cycles around the frequency at the level for it, the logarithms of
    their frequencies and their fundamental amplitudes. */
struct CycleRows
{
    const float* lower;
    const float* upper;
    bool paired;        // false plays the lower cycle alone
    double lowerLog;
    double upperLog;
    double lowerAmp;
    double upperAmp;

    // The frequencies and harmonic rooms for which the search finds these rows again.
    double fFrom;
    double fTo;
    double gFrom;
    double gTo;
};

/** The rows of the cycles around f at the level of harmonic room g (0.48 · rate / f). */
template <typename Tables>
inline CycleRows findCycleRows (const Tables& t, const float* frequencies, double g, double f, TableSearch& search)
{
    search.use (&t);
    const int d = search.levelOf (t.harmonicLimit, g);
    const int e = search.lowerCycle (frequencies, t.numCycles, f);
    const int e2 = e < t.numCycles - 1 ? e + 1 : e;

    const auto row = [&] (int c)
    {
        const auto cycle = static_cast<size_t> (c);
        const int j = storedLevel (d, t.firstLevel[cycle], t.levelCount[cycle]);
        return t.levelData.data() + t.levelOffset[cycle] + (int64_t) j * kWavetableCycleLength;
    };

    return { row (e), row (e2), e2 != e, t.logFrequencies[(size_t) e], t.logFrequencies[(size_t) e2],
             t.fundamentalAmp[(size_t) e], t.fundamentalAmp[(size_t) e2],
             search.lowerFrom, search.lowerTo, search.levelFrom, search.levelTo };
}

/** A row that lanes not read point at. */
inline constexpr float kSilentRow[kWavetableCycleLength] = {};

/** The rows each lane's search last found, with the ranges of frequency and harmonic room over
    which that search would find them again: while a lane stays in its ranges, its read needs
    no search at all, which gives the very rows the search would. A lane's entry holds only
    while its oscillator reads the same set; the owner forgets it when the set changes. */
template <typename Real>
struct CycleRowCache
{
    using Mask = MaskOf<Real>;

    /** The lanes whose f and g are in their ranges. */
    JQ04_LANES_INLINE Mask holds (Real f, Real g) const
    {
        return known && f >= fFrom && f < fTo && g >= gFrom && g < gTo;
    }

    JQ04_LANES_INLINE void put (int i, const CycleRows& rows)
    {
        setLane (lower, i, rows.lower);
        setLane (upper, i, rows.upper);
        setLane (paired, i, rows.paired);
        setLane (lowerLog, i, rows.lowerLog);
        setLane (upperLog, i, rows.upperLog);
        setLane (lowerAmp, i, rows.lowerAmp);
        setLane (upperAmp, i, rows.upperAmp);
        setLane (fFrom, i, rows.fFrom);
        setLane (fTo, i, rows.fTo);
        setLane (gFrom, i, rows.gFrom);
        setLane (gTo, i, rows.gTo);
        setLane (known, i, true);
    }

    JQ04_LANES_INLINE void forget (int i)
    {
        put (i, { kSilentRow, kSilentRow, false, 0.0, 0.0, 0.0, 0.0, 0.0, -1.0, 0.0, -1.0 });
        setLane (known, i, false);
    }

    JQ04_LANES_INLINE void forgetAll()
    {
        for (int i = 0; i < laneCount<Real>; ++i)
            forget (i);
    }

    RowOf<Real> lower, upper;
    Mask paired = Mask (false);
    Mask known = Mask (false);
    Real lowerLog = 0.0, upperLog = 0.0, lowerAmp = 0.0, upperAmp = 0.0;
    Real fFrom = 0.0, fTo = -1.0, gFrom = 0.0, gTo = -1.0;
};

/** The read shared by the triangle and the fixed-wave oscillators, for the lanes selected:
    one level for the frequency, the two bracketing cycles interpolated in phase and
    crossfaded on a logarithmic scale (below the first cycle's frequency the first sounds
    alone, at or above the last the last one). f is at least 1 Hz. rowsOf (lane, g, f) finds
    a lane's rows (findCycleRows) where the cache does not hold them. */
template <typename Real, typename RowsOf>
JQ04_LANES_INLINE CycleReadOf<Real> readCyclePair (RowsOf&& rowsOf, CycleRowCache<Real>& cache, MaskOf<Real> lanes, Real sampleRate,
                                        Real phase, Real f)
{
    const Real g = 0.48 * sampleRate / f;

    const auto searched = lanes && ! cache.holds (f, g);
    if (anyOf (searched))
        forEachLane (searched, [&] (int i) JQ04_ALWAYS_INLINE { cache.put (i, rowsOf (i, lane (g, i), lane (f, i))); });

    Real w = 0.0;
    if (anyOf (cache.paired))
    {
        const Real t = (fastmath::log (f) - cache.lowerLog) / (cache.upperLog - cache.lowerLog);
        w = select (cache.paired, select (t < 0.0, Real (0.0), lanes::min (1.0, t)), w);
    }

    const ReadPointOf<Real> point = readPointFor (phase);
    return { lerp (readLevel (cache.lower, point), readLevel (cache.upper, point), w), lerp (cache.lowerAmp, cache.upperAmp, w) };
}

} // namespace jq04
