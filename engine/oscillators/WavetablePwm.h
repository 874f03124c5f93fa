#pragma once

#include "oscillators/HarmonicLevels.h"
#include "oscillators/SpurGenerator.h"
#include "oscillators/TableSearch.h"
#include "oscillators/WavetableRead.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace jq04
{

/** Plays the pulse-width-modulated wave: per recorded cycle and width column, component B read
    at the phase plus component A read at the phase plus the width, both band-limited. Below
    48 Hz the width is latched once per cycle and the strongest harmonics of A are moved to the
    width rounded to 1/256. The set is installed by the oscillator bank. */
class WavetablePwm
{
public:
    /** The band-limited levels of one PWM data set at one rate: immutable once built and shared
        through the cache. levelData holds all levels of component A, then, from halfSize on,
        those of component B in the same layout. */
    struct Tables
    {
        double sampleRate = 0.0;
        int numCycles = 0;
        int numWidths = 0;
        int cycleLength = kWavetableCycleLength;
        const float* cycleFrequencies = nullptr;
        const float* widths = nullptr;
        std::vector<float> levelData;
        std::vector<float> fundamentalAmp;    // per (cycle, column): of B(t) + A(t + width)
        std::vector<int> firstLevel;           // per cycle
        std::vector<int> levelCount;           // per cycle
        std::vector<int64_t> levelOffset;      // per (cycle, column), within a component block
        std::vector<float> correctionCos;      // per (cycle, column), 4 each: harmonics of A
        std::vector<float> correctionSin;
        std::vector<int> maxHarmonic;          // per cycle: the highest harmonic analysed
        int64_t halfSize = 0;
        int harmonicLimit[kWavetableLevels] = {};
        std::vector<float> logFrequencies;     // log of each cycle frequency, for the reads

        /** Builds the levels and fills fundamentalAmp; the header fields are set first. */
        void build (const float* componentA, const float* componentB);

        /** Everything but fundamentalAmp. */
        void buildLevels (const float* componentA, const float* componentB);
    };

    /** The cached set of the component tables at the rate, built on its first request. */
    static std::shared_ptr<const Tables> getTables (double sampleRate, const float* frequencies, const float* widths,
                                                    const float* componentA, const float* componentB);

    /** One sample at the phase (cycles), frequency (Hz) and width (a fraction of a cycle). */
    float render (double phase, double frequency, double width);

    /** render for the lanes selected, oscillatorOf (lane) giving each lane's oscillator and
        spurs their spurs (its generator, or lanes of them). */
    template <typename Real, typename OscillatorOf, typename Spurs>
    static FloatOf<Real> render (OscillatorOf&& oscillatorOf, Spurs&& spurs, MaskOf<Real> lanes, Real phase, Real frequency, Real width);

    std::shared_ptr<const Tables> tables;
    double lastPhase = -1.0;        // negative: nothing read yet
    double latchedWidth = 0.0;      // taken at the start of the current cycle
    double quantisedWidth = 0.0;    // latchedWidth rounded to a multiple of 1/256
    SpurGenerator* spurs = nullptr; // owned by the bank; null for none
    TableSearch search;             // the last read's cycle pair and level, for the next read

private:
    /** What one read of the set found, one lane at a time: the cycle pair and level for the
        frequency, the width columns around the width, the cycles' stored levels, the latched
        widths and the rows they give for components B (direct) and A (shifted). */
    struct LaneRead
    {
        int cycle[2];         // the lower and the upper cycle of the pair
        int storedLevel[2];
        int column[2];        // the width column below and above
        bool paired;
        double lowerLog;
        double upperLog;
        double columnWeight;
        double harmonicRoom;  // g: 0.48 · rate / f
        double latchedWidth;
        double quantisedWidth;
        const float* direct[2][2];   // [pair][column]
        const float* shifted[2][2];
        double amp[2][2];
    };

    /** The searches and the latch of one read. */
    LaneRead find (double phase, double f, double width);

    /** Adds to out, one harmonic after the other, what the strongest harmonics of A change at
        a low note, moved from the latched to the quantised width. */
    void addLowNoteCorrection (const LaneRead& read, double phase, double shiftedPhase, double pairWeight, double& out) const;

    double correctionCos (const LaneRead& read, int pairIndex, int column, int harmonicIndex) const;
    double correctionSin (const LaneRead& read, int pairIndex, int column, int harmonicIndex) const;
    bool keepsHarmonic (const LaneRead& read, int pairIndex, int harmonicIndex) const;

    static constexpr double kLowNoteHz = 48.0;   // at and below: latched width and harmonic correction
};

template <typename Real, typename OscillatorOf, typename Spurs>
FloatOf<Real> WavetablePwm::render (OscillatorOf&& oscillatorOf, Spurs&& spurs, MaskOf<Real> lanes, Real phase, Real frequency, Real width)
{
    using Mask = MaskOf<Real>;
    constexpr int L = laneCount<Real>;
    const Real f = lanes::max (1.0, frequency);

    std::array<LaneRead, L> reads;
    RowOf<Real> direct[2][2], shifted[2][2];
    Real amp[2][2] { { Real (0.0), Real (0.0) }, { Real (0.0), Real (0.0) } };
    Real lowerLog (0.0), upperLog (0.0), columnWeight (0.0), latchedWidth (0.0);
    Mask paired (false);
    for (int i = 0; i < L; ++i)
    {
        if (! lane (lanes, i))
        {
            for (int p = 0; p < 2; ++p)
                for (int c = 0; c < 2; ++c)
                {
                    setLane (direct[p][c], i, kSilentRow);
                    setLane (shifted[p][c], i, kSilentRow);
                    setLane (amp[p][c], i, 0.0);
                }
            continue;
        }

        const LaneRead& read = reads[(size_t) i] = oscillatorOf (i).find (lane (phase, i), lane (f, i), lane (width, i));
        for (int p = 0; p < 2; ++p)
            for (int c = 0; c < 2; ++c)
            {
                setLane (direct[p][c], i, read.direct[p][c]);
                setLane (shifted[p][c], i, read.shifted[p][c]);
                setLane (amp[p][c], i, read.amp[p][c]);
            }
        setLane (paired, i, read.paired);
        setLane (lowerLog, i, read.lowerLog);
        setLane (upperLog, i, read.upperLog);
        setLane (columnWeight, i, read.columnWeight);
        setLane (latchedWidth, i, read.latchedWidth);
    }

    Real w = 0.0;
    if (anyOf (paired))
    {
        const Real t = (fastmath::log (f) - lowerLog) / (upperLog - lowerLog);
        w = select (paired, select (t < 0.0, Real (0.0), lanes::min (1.0, t)), w);
    }

    const Mask low = f <= kLowNoteHz;
    Real shiftedPhase = phase + select (low, latchedWidth, width);
    for (auto wrap = lanes && shiftedPhase >= 1.0; anyOf (wrap); wrap = lanes && shiftedPhase >= 1.0)
        shiftedPhase = select (wrap, shiftedPhase - 1.0, shiftedPhase);

    // The same bilinear blend, over columns by the column weight and over the cycle pair by
    // w, for every term.
    const auto blend = [&] (auto&& term)
    {
        return lerp (lerp (term (0, 0), term (0, 1), columnWeight), lerp (term (1, 0), term (1, 1), columnWeight), w);
    };

    const auto directPoint = readPointFor (phase);
    const auto shiftedPoint = readPointFor (shiftedPhase);
    Real out = blend ([&] (int p, int c) { return readLevel (direct[p][c], directPoint); })
             + blend ([&] (int p, int c) { return readLevel (shifted[p][c], shiftedPoint); });
    const Real fundamental = blend ([&] (int p, int c) { return amp[p][c]; });

    const Mask corrected = lanes && low;
    if (anyOf (corrected))
        forEachLane (corrected, [&] (int i)
        {
            double x = lane (out, i);
            oscillatorOf (i).addLowNoteCorrection (reads[(size_t) i], lane (phase, i), lane (shiftedPhase, i), lane (w, i), x);
            setLane (out, i, x);
        });

    return toFloat (addSpurs (spurs, lanes, out, f, fundamental));
}

} // namespace jq04
