#pragma once

#include "dsp/FastMath.h"
#include "oscillators/HarmonicLevels.h"
#include "oscillators/TableSearch.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace jq04
{

/** The per-sample lookups shared by the wavetable oscillators: the pair of recorded cycles
    around a frequency with their crossfade weight, and a linearly interpolated level read. */

struct CyclePair
{
    int lower;
    int upper;
    double weight;   // 0 plays the lower cycle alone
};

/** The natural logarithms of a set's cycle frequencies, in single precision as the reads use
    them; computed once when the set is built. */
inline std::vector<float> frequencyLogs (const float* frequencies, int numCycles)
{
    std::vector<float> logs ((size_t) numCycles);
    for (size_t n = 0; n < logs.size(); ++n)
        logs[n] = std::log (frequencies[n]);
    return logs;
}

/** The cycles whose frequencies bracket f, weighted on a logarithmic scale. Below the first
    frequency the first cycle sounds alone, at or above the last the last one. logFrequencies
    holds frequencyLogs of the frequencies; search remembers the pair for the next read. */
inline CyclePair findCyclePair (const float* frequencies, const float* logFrequencies, int numCycles, double f,
                                TableSearch& search)
{
    const int e = search.lowerCycle (frequencies, numCycles, f);
    const int e2 = e < numCycles - 1 ? e + 1 : e;

    double w = 0.0;
    if (e2 != e)
    {
        const double lowerLog = logFrequencies[e];
        const double t = (fastmath::log (f) - lowerLog) / (static_cast<double> (logFrequencies[e2]) - lowerLog);
        w = t < 0.0 ? 0.0 : std::min (1.0, t);
    }
    return { e, e2, w };
}

struct ReadPoint
{
    int index;
    int next;
    double frac;
};

inline ReadPoint readPointFor (double phase)
{
    constexpr int mask = kWavetableCycleLength - 1;
    const double x = kWavetableCycleLength * phase;
    const double whole = std::trunc (x);
    const int i = static_cast<int> (whole) & mask;
    return { i, (i + 1) & mask, x - whole };
}

inline double readLevel (const float* level, const ReadPoint& p)
{
    return static_cast<double> (level[p.index]) + static_cast<double> (level[p.next] - level[p.index]) * p.frac;
}

/** The stored level of a cycle nearest to absolute level d: the clamp only acts outside the
    frequency span of the set. */
inline int storedLevel (int d, int firstLevel, int levelCount)
{
    return std::clamp (d - firstLevel, 0, levelCount - 1);
}

inline double lerp (double x, double y, double t)
{
    return x + (y - x) * t;
}

struct CycleRead
{
    double out;
    double amp;   // fundamental amplitude, crossfaded like the samples
};

/** The read shared by the triangle and the fixed-wave oscillators: one level for the frequency,
    the two bracketing cycles interpolated in phase and crossfaded. f is at least 1 Hz. */
template <typename Tables>
CycleRead readCyclePair (const Tables& t, const float* frequencies, double sampleRate, double phase, double f,
                         TableSearch& search)
{
    search.use (&t);
    const int d = search.levelOf (t.harmonicLimit, 0.48 * sampleRate / f);
    const CyclePair pair = findCyclePair (frequencies, t.logFrequencies.data(), t.numCycles, f, search);
    const ReadPoint point = readPointFor (phase);

    const auto readCycle = [&] (int c)
    {
        const auto cycle = static_cast<size_t> (c);
        const int j = storedLevel (d, t.firstLevel[cycle], t.levelCount[cycle]);
        const float* level = t.levelData.data() + t.levelOffset[cycle] + (int64_t) j * kWavetableCycleLength;
        return readLevel (level, point);
    };

    const double lower = readCycle (pair.lower);
    const double upper = readCycle (pair.upper);
    return { lerp (lower, upper, pair.weight),
             lerp (t.fundamentalAmp[(size_t) pair.lower], t.fundamentalAmp[(size_t) pair.upper], pair.weight) };
}

} // namespace jq04
