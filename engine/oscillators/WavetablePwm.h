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

    std::shared_ptr<const Tables> tables;
    double lastPhase = -1.0;        // negative: nothing read yet
    double latchedWidth = 0.0;      // taken at the start of the current cycle
    double quantisedWidth = 0.0;    // latchedWidth rounded to a multiple of 1/256
    SpurGenerator* spurs = nullptr; // owned by the bank; null for none
    TableSearch search;             // the last read's cycle pair and level, for the next read

private:
    /** Where one read of the set looks: the stored level of each cycle and the two positions. */
    struct ReadState
    {
        int storedLevel[2];   // of the lower and the upper cycle of the pair
        int cycle[2];
        ReadPoint direct;     // component B, at the phase
        ReadPoint shifted;    // component A, at the phase plus the width
    };

    double readShifted (const ReadState& state, int pairIndex, int column) const;
    double readDirect (const ReadState& state, int pairIndex, int column) const;
    double correctionCos (const ReadState& state, int pairIndex, int column, int harmonicIndex) const;
    double correctionSin (const ReadState& state, int pairIndex, int column, int harmonicIndex) const;
    bool keepsHarmonic (const ReadState& state, int pairIndex, int harmonicIndex) const;
};

} // namespace jq04
