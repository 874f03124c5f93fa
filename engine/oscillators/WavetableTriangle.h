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

/** Plays the triangle wave of either model from the band-limited levels of its recorded cycles,
    with its own spur generator. */
class WavetableTriangle
{
public:
    /** The band-limited triangle levels of one model at one rate: immutable once built and
        shared through the cache. The model selects the recorded cycles and frequencies. */
    struct Tables
    {
        double sampleRate = 0.0;
        bool model = false;
        int numCycles = 0;
        std::vector<float> levelData;
        std::vector<float> fundamentalAmp;
        std::vector<int> firstLevel;
        std::vector<int> levelCount;
        std::vector<int64_t> levelOffset;
        int harmonicLimit[kWavetableLevels] = {};
        std::vector<float> logFrequencies;     // log of each cycle frequency, for the reads

        /** Fills everything but fundamentalAmp; sampleRate, model and numCycles are set first. */
        void build();
    };

    /** The cached set of the model at the rate, built on its first request. */
    static std::shared_ptr<const Tables> getTables (double sampleRate, bool model);

    /** Takes the set of `model` at the rate and prepares the spurs with the model's profile. */
    void prepare (double newSampleRate);

    float render (double phase, double frequency);

    /** render for the lanes selected, oscillatorOf (lane) giving each lane's oscillator, spurs
        their spurs (its generator, or lanes of them) and rows what their searches found. */
    template <typename Real, typename OscillatorOf, typename Spurs>
    JQ04_LANES_INLINE static FloatOf<Real> render (OscillatorOf&& oscillatorOf, Spurs&& spurs, CycleRowCache<Real>& rows, MaskOf<Real> lanes,
                                 Real sampleRate, Real phase, Real frequency);

    /** The recorded frequencies of a model's triangle cycles. */
    static const float* cycleFrequencies (bool model);

    double sampleRate = 44100.0;
    bool model = false;   // false Mark I, true Mark II
    std::shared_ptr<const Tables> tables;
    SpurGenerator spurs;
    TableSearch search;             // the last read's cycle pair and level, for the next read
};

template <typename Real, typename OscillatorOf, typename Spurs>
FloatOf<Real> WavetableTriangle::render (OscillatorOf&& oscillatorOf, Spurs&& spurs, CycleRowCache<Real>& rows, MaskOf<Real> lanes,
                                         Real sampleRate, Real phase, Real frequency)
{
    const Real f = lanes::max (1.0, frequency);
    const CycleReadOf<Real> read = readCyclePair<Real> ([&] (int i, double g, double laneF) JQ04_ALWAYS_INLINE
    {
        WavetableTriangle& osc = oscillatorOf (i);
        return findCycleRows (*osc.tables, cycleFrequencies (osc.model), g, laneF, osc.search);
    }, rows, lanes, sampleRate, phase, f);

    return toFloat (addSpurs (spurs, lanes, read.out, f, read.amp));
}

} // namespace jq04
