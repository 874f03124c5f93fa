/*
 * Checks that table sets are shared through a cache: the same source and rate give the same
 * object, and a change in either gives another. Sets are compared as pointers, so equality means
 * one shared object and not merely equal samples. Further tests read the contents of the fetched
 * sets, and the last one watches a count of built sets to show that preparing a rate ahead leaves
 * later fetches with no building to do.
 */
#include "OscillatorTestSupport.h"

#include "data/RecordedWaveforms.h"
#include "oscillators/WavetableCache.h"
#include "oscillators/WavetableOsc.h"
#include "oscillators/WavetablePwm.h"
#include "oscillators/WavetableTriangle.h"

#include <gtest/gtest.h>

namespace jq04
{
namespace
{

TEST (WavetableCache, OneSetPerKeyAndRate)
{
    const auto a = WavetableTriangle::getTables (44100.0, true);
    const auto b = WavetableTriangle::getTables (44100.0, true);
    const auto other = WavetableTriangle::getTables (44100.0, false);
    EXPECT_EQ (a, b);
    EXPECT_NE (a, other);
    EXPECT_EQ (a->model, true);
    EXPECT_EQ (a->sampleRate, 44100.0);

    // The recorded Mark II triangle at 44.1 kHz: 523 stored levels, cycle 0 0..17, cycle 67 78..120.
    int total = 0;
    for (int count : a->levelCount)
        total += count;
    EXPECT_EQ (total, 523);
    EXPECT_EQ (a->levelCount[0], 18);
    // Cycle 67 holds 43 levels from 78 on, so its last is 78 + 43 - 1 = 120, the lowest-harmonic
    // level there is.
    EXPECT_EQ (a->firstLevel[67], 78);
    EXPECT_EQ (a->levelCount[67], 43);
    EXPECT_EQ ((int64_t) a->levelData.size(), 523 * (int64_t) kWavetableCycleLength);
}

TEST (WavetableCache, RatesAreKeptApartAndReused)
{
    const auto first = WavetableOsc::getTables (44100.0, kMk1SquareFrequencies, kMk1SquareCycles);
    const auto other = WavetableOsc::getTables (48000.0, kMk1SquareFrequencies, kMk1SquareCycles);
    // Fetching the first rate again after another one shows that a new rate does not push out the
    // set already held.
    const auto again = WavetableOsc::getTables (44100.0, kMk1SquareFrequencies, kMk1SquareCycles);
    EXPECT_NE (first, other);
    EXPECT_EQ (first, again);
    EXPECT_EQ (other->sampleRate, 48000.0);
    EXPECT_EQ (first->cycleFrequencies, kMk1SquareFrequencies);
}

TEST (WavetableCache, EqualContentsAtTwoAddressesAreTwoKeys)
{
    // The key is the address of the samples, not their values. The copies are static so that they
    // outlive the sets cached from them, and so that their addresses cannot be reused for other
    // samples while the cache still knows them. Copying the vector gives copyB its own buffer with
    // equal contents.
    static const auto copyA = test::repeatCycle (test::naiveSawtooth(), 68);
    static const auto copyB = copyA;
    const auto a = WavetableOsc::getTables (22050.0, kMk2TriangleFrequencies, copyA.data());
    const auto b = WavetableOsc::getTables (22050.0, kMk2TriangleFrequencies, copyB.data());
    EXPECT_NE (a, b);
    EXPECT_EQ (a->levelData, b->levelData);
}

TEST (WavetableCache, FundamentalAmplitudesComeFromTheRecordedCycles)
{
    // The ranges the recorded cycles are made to.
    const struct { const float* frequencies; const float* cycles; float low, high; } cases[] = {
        { kMk1SquareFrequencies, kMk1SquareCycles, 0.601f, 1.009f },     { kMk2SquareFrequencies, kMk2SquareCycles, 0.803f, 1.235f },
        { kMk1SawtoothFrequencies, kMk1SawtoothCycles, 0.350f, 0.543f }, { kMk2SawtoothFrequencies, kMk2SawtoothCycles, 0.482f, 0.713f },
        { kMk1PulseFrequencies, kMk1PulseCycles, 0.181f, 0.232f },       { kMk2PulseFrequencies, kMk2PulseCycles, 0.216f, 0.272f },
    };
    for (const auto& c : cases)
    {
        const auto t = WavetableOsc::getTables (44100.0, c.frequencies, c.cycles);
        ASSERT_EQ (t->fundamentalAmp.size(), 68u);
        // One amplitude is stored for each of the 68 cycles, and each must lie in the range of its
        // waveform, with 1e-4 allowed for the rounding of the listed limits.
        for (float amp : t->fundamentalAmp)
        {
            EXPECT_GE (amp, c.low - 1e-4f);
            EXPECT_LE (amp, c.high + 1e-4f);
        }
    }

    // The triangle has its own getTables, which picks the recording by a model flag, so it cannot
    // share the list of pointers above.
    const struct { bool model; float low, high; } triangles[] = { { false, 0.819f, 0.981f }, { true, 0.823f, 0.923f } };
    for (const auto& c : triangles)
        for (float amp : WavetableTriangle::getTables (44100.0, c.model)->fundamentalAmp)
        {
            EXPECT_GE (amp, c.low - 1e-4f);
            EXPECT_LE (amp, c.high + 1e-4f);
        }
}

TEST (WavetableCache, PrepareAllTablesLeavesNothingToBuild)
{
    prepareAllTables (48000.0);
    // The count is taken after preparing and compared only with itself, because other tests in the
    // same process may have built sets already.
    const auto built = builtTableSets();

    // Every set of both models at the rate is there already: fetching each one builds nothing.
    for (const bool model : { false, true })
        WavetableTriangle::getTables (48000.0, model);
    // Six sets here, two triangles above and two PWM sets below make ten fetches, and a single one
    // missing from the preparation would raise the count.
    const struct { const float* frequencies; const float* cycles; } oscSets[] = {
        { kMk1SquareFrequencies, kMk1SquareCycles }, { kMk1SawtoothFrequencies, kMk1SawtoothCycles },
        { kMk1PulseFrequencies, kMk1PulseCycles },   { kMk2SquareFrequencies, kMk2SquareCycles },
        { kMk2SawtoothFrequencies, kMk2SawtoothCycles }, { kMk2PulseFrequencies, kMk2PulseCycles },
    };
    for (const auto& set : oscSets)
        WavetableOsc::getTables (48000.0, set.frequencies, set.cycles);
    const auto pwm1 = WavetablePwm::getTables (48000.0, kMk1PwmFrequencies, kMk1PwmWidths, kMk1PwmTableA, kMk1PwmTableB);
    const auto pwm2 = WavetablePwm::getTables (48000.0, kMk2PwmFrequencies, kMk2PwmWidths, kMk2PwmTableA, kMk2PwmTableB);
    EXPECT_EQ (builtTableSets(), built);

    EXPECT_NE (pwm1, pwm2);
    EXPECT_EQ (pwm1->numCycles, 69);
    int levels = 0;
    for (int count : pwm1->levelCount)
        levels += count;
    EXPECT_EQ (levels, 529); // per column and component, at 48 kHz
    // Half the data belongs to one component: 5 width columns times 529 levels times the cycle
    // length.
    EXPECT_EQ (pwm1->halfSize, 5 * 529 * (int64_t) kWavetableCycleLength);

    // Preparing the same rate a second time must find its sets and add none.
    prepareAllTables (48000.0);
    EXPECT_EQ (builtTableSets(), built);
}

} // namespace
} // namespace jq04
