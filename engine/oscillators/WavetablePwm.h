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

    struct LaneRead;
    template <typename Real> struct RowCache;

    /** The width latch of one oscillator, or of one per lane. */
    template <typename Real>
    struct Latch
    {
        Real& lastPhase;
        Real& latchedWidth;
        Real& quantisedWidth;
    };

    /** render for the lanes selected, oscillatorOf (lane) giving each lane's oscillator, spurs
        their spurs (its generator, or lanes of them), rows what their searches found and latch
        their latches; the rate is that of their sets. */
    template <typename Real, typename OscillatorOf, typename Spurs>
    JQ04_LANES_INLINE static FloatOf<Real> render (OscillatorOf&& oscillatorOf, Spurs&& spurs, RowCache<Real>& rows, Latch<Real> latch,
                                 MaskOf<Real> lanes, Real sampleRate, Real phase, Real frequency, Real width);

    std::shared_ptr<const Tables> tables;
    double lastPhase = -1.0;        // negative: nothing read yet
    double latchedWidth = 0.0;      // taken at the start of the current cycle
    double quantisedWidth = 0.0;    // latchedWidth rounded to a multiple of 1/256
    SpurGenerator* spurs = nullptr; // owned by the bank; null for none
    TableSearch search;             // the last read's cycle pair and level, for the next read

    /** What one read of the set finds, one lane at a time: the cycle pair and level for the
        frequency, the width columns around the width and the cycles' stored levels, the rows
        they give for components B (direct) and A (shifted), and the ranges of frequency,
        harmonic room and width over which the searches would find the same again. */
    struct LaneRead
    {
        int cycle[2];         // the lower and the upper cycle of the pair
        int storedLevel[2];
        int column[2];        // the width column below and above
        bool paired;
        bool twoColumns;
        double lowerLog;
        double upperLog;
        double columnBase;    // the lower column's width
        double columnSpan;    // to the upper column's width
        double harmonicRoom;  // g: 0.48 · rate / f
        const float* direct[2][2];   // [pair][column]
        const float* shifted[2][2];
        double amp[2][2];
        double fFrom, fTo, gFrom, gTo, widthFrom, widthTo;
    };

    /** What each lane's searches found last (as CycleRowCache keeps it for the other waves). */
    template <typename Real>
    struct RowCache
    {
        using Mask = MaskOf<Real>;

        JQ04_LANES_INLINE Mask holds (Real f, Real g, Real width) const
        {
            return known && f >= fFrom && f < fTo && g >= gFrom && g < gTo && width >= widthFrom && width < widthTo;
        }

        JQ04_LANES_INLINE void put (int i, const LaneRead& read)
        {
            reads[(size_t) i] = read;
            for (int p = 0; p < 2; ++p)
                for (int c = 0; c < 2; ++c)
                {
                    setLane (direct[p][c], i, read.direct[p][c]);
                    setLane (shifted[p][c], i, read.shifted[p][c]);
                    setLane (amp[p][c], i, read.amp[p][c]);
                }
            setLane (paired, i, read.paired);
            setLane (twoColumns, i, read.twoColumns);
            setLane (lowerLog, i, read.lowerLog);
            setLane (upperLog, i, read.upperLog);
            setLane (columnBase, i, read.columnBase);
            setLane (columnSpan, i, read.columnSpan);
            setLane (fFrom, i, read.fFrom);
            setLane (fTo, i, read.fTo);
            setLane (gFrom, i, read.gFrom);
            setLane (gTo, i, read.gTo);
            setLane (widthFrom, i, read.widthFrom);
            setLane (widthTo, i, read.widthTo);
            setLane (known, i, true);
        }

        JQ04_LANES_INLINE void forget (int i)
        {
            LaneRead silent {};
            for (int p = 0; p < 2; ++p)
                for (int c = 0; c < 2; ++c)
                    silent.direct[p][c] = silent.shifted[p][c] = kSilentRow;
            silent.columnSpan = 1.0;
            silent.fTo = silent.gTo = silent.widthTo = -1.0;
            put (i, silent);
            setLane (known, i, false);
        }

        JQ04_LANES_INLINE void forgetAll()
        {
            for (int i = 0; i < laneCount<Real>; ++i)
                forget (i);
        }

        std::array<LaneRead, laneCount<Real>> reads {};
        RowOf<Real> direct[2][2], shifted[2][2];
        Real amp[2][2] { { Real (0.0), Real (0.0) }, { Real (0.0), Real (0.0) } };
        Mask paired = Mask (false), twoColumns = Mask (false), known = Mask (false);
        Real lowerLog = 0.0, upperLog = 0.0, columnBase = 0.0, columnSpan = 1.0;
        Real fFrom = 0.0, fTo = -1.0, gFrom = 0.0, gTo = -1.0, widthFrom = 0.0, widthTo = -1.0;
    };

private:
    /** The searches of one read. */
    LaneRead find (double f, double g, double width);

    /** Adds to out, one harmonic after the other, what the strongest harmonics of A change at
        a low note, moved from the latched to the quantised width. */
    void addLowNoteCorrection (const LaneRead& read, double phase, double shiftedPhase, double pairWeight,
                               double columnWeight, double quantised, double& out) const;

    double correctionCos (const LaneRead& read, int pairIndex, int column, int harmonicIndex) const;
    double correctionSin (const LaneRead& read, int pairIndex, int column, int harmonicIndex) const;
    bool keepsHarmonic (const LaneRead& read, int pairIndex, int harmonicIndex) const;

    static constexpr double kLowNoteHz = 48.0;   // at and below: latched width and harmonic correction
};

template <typename Real, typename OscillatorOf, typename Spurs>
FloatOf<Real> WavetablePwm::render (OscillatorOf&& oscillatorOf, Spurs&& spurs, RowCache<Real>& rows, Latch<Real> latch,
                                    MaskOf<Real> lanes, Real sampleRate, Real phase, Real frequency, Real width)
{
    using Mask = MaskOf<Real>;
    const Real f = lanes::max (1.0, frequency);
    const Real g = 0.48 * sampleRate / f;

    const Mask searched = lanes && ! rows.holds (f, g, width);
    if (anyOf (searched))
        forEachLane (searched, [&] (int i) JQ04_ALWAYS_INLINE
        {
            rows.put (i, oscillatorOf (i).find (lane (f, i), lane (g, i), lane (width, i)));
        });

    // The width is latched at the start of each cycle.
    const Mask restarts = lanes && (phase < latch.lastPhase || latch.lastPhase < 0.0);
    if (anyOf (restarts))
    {
        latch.latchedWidth = select (restarts, width, latch.latchedWidth);
        latch.quantisedWidth = select (restarts, lanes::floor (width * 256.0 + 0.5) / 256.0, latch.quantisedWidth);
    }
    latch.lastPhase = select (lanes, phase, latch.lastPhase);

    Real w = 0.0;
    if (anyOf (rows.paired))
    {
        const Real t = (fastmath::log (f) - rows.lowerLog) / (rows.upperLog - rows.lowerLog);
        w = select (rows.paired, select (t < 0.0, Real (0.0), lanes::min (1.0, t)), w);
    }

    Real wc = 0.0;
    if (anyOf (rows.twoColumns))
    {
        const Real tc = (width - rows.columnBase) / rows.columnSpan;
        wc = select (rows.twoColumns, select (tc < 0.0, Real (0.0), lanes::min (1.0, tc)), wc);
    }

    const Mask low = f <= kLowNoteHz;
    Real shiftedPhase = phase + select (low, latch.latchedWidth, width);
    for (auto wrap = lanes && shiftedPhase >= 1.0; anyOf (wrap); wrap = lanes && shiftedPhase >= 1.0)
        shiftedPhase = select (wrap, shiftedPhase - 1.0, shiftedPhase);

    // The same bilinear blend, over columns by wc and over the cycle pair by w, for every term.
    const auto blend = [&] (auto&& term) JQ04_ALWAYS_INLINE
    {
        return lerp (lerp (term (0, 0), term (0, 1), wc), lerp (term (1, 0), term (1, 1), wc), w);
    };

    const auto directPoint = readPointFor (phase);
    const auto shiftedPoint = readPointFor (shiftedPhase);
    Real out = blend ([&] (int p, int c) JQ04_ALWAYS_INLINE { return readLevel (rows.direct[p][c], directPoint); })
             + blend ([&] (int p, int c) JQ04_ALWAYS_INLINE { return readLevel (rows.shifted[p][c], shiftedPoint); });
    const Real fundamental = blend ([&] (int p, int c) JQ04_ALWAYS_INLINE { return rows.amp[p][c]; });

    const Mask corrected = lanes && low;
    if (anyOf (corrected))
        forEachLane (corrected, [&] (int i) JQ04_ALWAYS_INLINE
        {
            double x = lane (out, i);
            oscillatorOf (i).addLowNoteCorrection (rows.reads[(size_t) i], lane (phase, i), lane (shiftedPhase, i), lane (w, i),
                                                   lane (wc, i), lane (latch.quantisedWidth, i), x);
            setLane (out, i, x);
        });

    return toFloat (addSpurs (spurs, lanes, out, f, fundamental));
}

} // namespace jq04
