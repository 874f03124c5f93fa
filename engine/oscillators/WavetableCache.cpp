/*
 * Fills the wavetable caches for a sample rate ahead of use and counts the sets built. The counter
 * is atomic because the caches raise it under separate mutexes, while readers take none. Repeating
 * a call for the same rate finds every set stored and leaves the count unchanged.
 */
#include "oscillators/WavetableCache.h"

#include "data/RecordedWaveforms.h"
#include "oscillators/WavetableOsc.h"
#include "oscillators/WavetablePwm.h"
#include "oscillators/WavetableTriangle.h"

#include <atomic>

namespace jq04
{

namespace
{

std::atomic<std::size_t> tableSetsBuilt { 0 };

} // namespace

std::size_t builtTableSets()
{
    return tableSetsBuilt.load();
}

void detail::countBuiltTableSet()
{
    ++tableSetsBuilt;
}

void prepareAllTables (double sampleRate)
{
    // Each fetch builds a missing set; the returned reference is dropped, the cache keeps the set.
    WavetableTriangle::getTables (sampleRate, false);
    WavetableTriangle::getTables (sampleRate, true);
    WavetableOsc::getTables (sampleRate, kMk1SquareFrequencies, kMk1SquareCycles);
    WavetableOsc::getTables (sampleRate, kMk1SawtoothFrequencies, kMk1SawtoothCycles);
    WavetableOsc::getTables (sampleRate, kMk1PulseFrequencies, kMk1PulseCycles);
    WavetableOsc::getTables (sampleRate, kMk2SquareFrequencies, kMk2SquareCycles);
    WavetableOsc::getTables (sampleRate, kMk2SawtoothFrequencies, kMk2SawtoothCycles);
    WavetableOsc::getTables (sampleRate, kMk2PulseFrequencies, kMk2PulseCycles);
    // Component A's address is the cache key here, so each A table has to be paired with the same
    // B table, widths and frequencies on every call.
    WavetablePwm::getTables (sampleRate, kMk1PwmFrequencies, kMk1PwmWidths, kMk1PwmTableA, kMk1PwmTableB);
    WavetablePwm::getTables (sampleRate, kMk2PwmFrequencies, kMk2PwmWidths, kMk2PwmTableA, kMk2PwmTableB);
}

} // namespace jq04
