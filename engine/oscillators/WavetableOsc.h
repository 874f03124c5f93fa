#pragma once

#include "oscillators/HarmonicLevels.h"
#include "oscillators/SpurGenerator.h"
#include "oscillators/TableSearch.h"
#include "oscillators/WavetableRead.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace jq04
{

/** Plays one fixed wave (square, sawtooth or pulse) from the band-limited levels of its recorded
    cycles, crossfading the two cycles around the frequency, with the spurs of a generator that
    the oscillator bank lends it. */
class WavetableOsc
{
public:
    /** The band-limited levels of one recorded data set at one rate: immutable once built and
        shared through the cache. */
    struct Tables
    {
        double sampleRate = 0.0;
        int numCycles = 0;
        int cycleLength = kWavetableCycleLength;
        const float* cycleFrequencies = nullptr;
        std::vector<float> levelData;
        std::vector<float> fundamentalAmp;
        std::vector<int> firstLevel;
        std::vector<int> levelCount;
        std::vector<int64_t> levelOffset;
        int harmonicLimit[kWavetableLevels] = {};
        std::vector<float> logFrequencies;     // log of each cycle frequency, for the reads

        /** Fills everything but fundamentalAmp; sampleRate, numCycles, cycleLength and
            cycleFrequencies are set first. */
        void build (const float* cycles);
    };

    /** The cached set of the cycle table at the rate, built on its first request. */
    static std::shared_ptr<const Tables> getTables (double sampleRate, const float* frequencies, const float* cycles);

    void prepare (double sampleRate, const float* frequencies, const float* cycles);

    /** The band-limited sample at the phase (cycles) and frequency (Hz); stores fundamentalAmp. */
    double readTables (double phase, double frequency);

    float render (double phase, double frequency);

    /** render for the lanes selected, oscillatorOf (lane) giving each lane's oscillator, spurs
        their spurs (its generator, or lanes of them) and rows what their searches found; the
        rate is that of their sets. */
    template <typename Real, typename OscillatorOf, typename Spurs>
    JQ04_LANES_INLINE static FloatOf<Real> render (OscillatorOf&& oscillatorOf, Spurs&& spurs, CycleRowCache<Real>& rows, MaskOf<Real> lanes,
                                 Real sampleRate, Real phase, Real frequency);

    std::shared_ptr<const Tables> tables;
    double fundamentalAmp = 0.0;
    SpurGenerator* spurs = nullptr;   // owned by the bank; null for none
    TableSearch search;             // the last read's cycle pair and level, for the next read
};

template <typename Real, typename OscillatorOf, typename Spurs>
FloatOf<Real> WavetableOsc::render (OscillatorOf&& oscillatorOf, Spurs&& spurs, CycleRowCache<Real>& rows, MaskOf<Real> lanes,
                                    Real sampleRate, Real phase, Real frequency)
{
    const CycleReadOf<Real> read = readCyclePair<Real> ([&] (int i, double g, double f) JQ04_ALWAYS_INLINE
    {
        WavetableOsc& osc = oscillatorOf (i);
        return findCycleRows (*osc.tables, osc.tables->cycleFrequencies, g, f, osc.search);
    }, rows, lanes, sampleRate, phase, lanes::max (1.0, frequency));

    forEachLane (lanes, [&] (int i) JQ04_ALWAYS_INLINE { oscillatorOf (i).fundamentalAmp = lane (read.amp, i); });
    return toFloat (addSpurs (spurs, lanes, read.out, frequency, read.amp));
}

} // namespace jq04
