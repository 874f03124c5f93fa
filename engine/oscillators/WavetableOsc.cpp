/*
 * Builds and caches the band-limited sets of the fixed waves and plays single samples from them.
 * The oscillator must hold a set, as prepare gives it, before it is read, because both read paths
 * dereference it unchecked. Each read leaves its cycle pair and level in the search member, which
 * shortens the next one.
 */
#include "oscillators/WavetableOsc.h"

#include "data/RecordedWaveforms.h"
#include "oscillators/WavetableCache.h"
#include "oscillators/WavetableRead.h"

#include <algorithm>
#include <functional>

namespace jq04
{

namespace
{

std::mutex oscCacheMutex;

} // namespace

void WavetableOsc::Tables::build (const float* cycles)
{
    buildCycleLevels (cycleFrequencies, cycles, numCycles, sampleRate, harmonicLimit,
                      levelData, firstLevel, levelCount, levelOffset);
    logFrequencies = frequencyLogs (cycleFrequencies, numCycles);
}

std::shared_ptr<const WavetableOsc::Tables> WavetableOsc::getTables (double sampleRate, const float* frequencies,
                                                                     const float* cycles)
{
    static std::map<RecordedDataKey, std::shared_ptr<Tables>, RecordedDataKeyLess> tableCache;

    // Only the cycles' address and the rate form the key, so the same cycles must come with the
    // same frequencies every time. The frequency pointer is stored, not copied, and has to outlive
    // the set.
    return fetchTables (oscCacheMutex, tableCache, RecordedDataKey { cycles, sampleRate }, [&] (Tables& t)
    {
        t.sampleRate = sampleRate;
        t.numCycles = kNumCycles;
        t.cycleLength = kWavetableCycleLength;
        t.cycleFrequencies = frequencies;
        t.build (cycles);
        computeFundamentals (cycles, t.numCycles, t.fundamentalAmp);
    });
}

void WavetableOsc::prepare (double sampleRate, const float* frequencies, const float* cycles)
{
    tables = getTables (sampleRate, frequencies, cycles);
}

double WavetableOsc::readTables (double phase, double frequency)
{
    const Tables& t = *tables;
    CycleRowCache<double> rows;
    // Frequencies below 1 Hz, zero included, are read as 1 Hz.
    const CycleRead read = readCyclePair<double> ([&] (int, double g, double f) { return findCycleRows (t, t.cycleFrequencies, g, f, search); },
                                                  rows, true, t.sampleRate, phase, std::max (1.0, frequency));
    fundamentalAmp = read.amp;
    return read.out;
}

float WavetableOsc::render (double phase, double frequency)
{
    CycleRowCache<double> rows;
    return render<double> ([this] (int) -> WavetableOsc& { return *this; }, spurs, rows, true, tables->sampleRate, phase, frequency);
}

} // namespace jq04
