#include "data/RecordedWaveforms.h"
#include "oscillators/TableSearch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{

using jq04::TableSearch;

// The scan that the remembered pair must always agree with: from cycle 0 while f reaches the next.
int scannedLowerCycle (const float* frequencies, int numCycles, double f)
{
    int e = 0;
    while (e < numCycles - 1 && f >= static_cast<double> (frequencies[e + 1]))
        ++e;
    return e;
}

// A pitch that wanders slowly with occasional jumps, the way a voice's drift, glide and new
// notes move it, plus the values right at every table frequency.
std::vector<double> probeFrequencies (const float* frequencies, int numCycles)
{
    std::mt19937 random (7);
    std::uniform_real_distribution<double> jump (0.5, 4000.0);
    std::normal_distribution<double> wander (0.0, 1.0e-4);

    std::vector<double> probes;
    double f = 100.0;
    for (int n = 0; n < 20000; ++n)
    {
        f = n % 500 == 0 ? jump (random) : f * std::exp (wander (random));
        probes.push_back (f);
    }
    for (int c = 0; c < numCycles; ++c)
    {
        const double at = frequencies[c];
        for (const double p : { std::nextafter (at, 0.0), at, std::nextafter (at, 1.0e9) })
            probes.push_back (p);
    }
    return probes;
}

TEST (TableSearch, FindsTheCyclePairOfTheScanIncludingThePwmTablesRepeatedKey)
{
    // The PWM frequencies hold key 93 twice, the second a little lower: the scan never takes
    // entry 64 as a lower cycle, and neither may the remembered pair.
    const float* tables[] = { jq04::kMk2SawtoothFrequencies, jq04::kMk1PwmFrequencies };
    const int counts[] = { jq04::kNumCycles, jq04::kNumPwmCycles };

    for (int t = 0; t < 2; ++t)
    {
        TableSearch search;
        search.use (tables[t]);
        for (const double f : probeFrequencies (tables[t], counts[t]))
            ASSERT_EQ (search.lowerCycle (tables[t], counts[t], f), scannedLowerCycle (tables[t], counts[t], f)) << f;

        // Right inside the repeated key's sliver.
        if (t == 1)
        {
            const double inside = 0.5 * (static_cast<double> (tables[t][64]) + static_cast<double> (tables[t][65]));
            EXPECT_EQ (search.lowerCycle (tables[t], counts[t], static_cast<double> (tables[t][66])), 66);
            EXPECT_EQ (search.lowerCycle (tables[t], counts[t], inside), scannedLowerCycle (tables[t], counts[t], inside));
        }
    }
}

TEST (TableSearch, FindsTheLevelOfTheLevelSearch)
{
    int limits[jq04::kWavetableLevels];
    jq04::fillHarmonicLimits (limits);

    TableSearch search;
    search.use (limits);
    std::mt19937 random (11);
    std::uniform_real_distribution<double> room (0.0, 1200.0);

    double g = 500.0;
    for (int n = 0; n < 20000; ++n)
    {
        g = n % 300 == 0 ? room (random) : g * (1.0 + 1.0e-4 * (static_cast<double> (n % 7) - 3.0));
        ASSERT_EQ (search.levelOf (limits, g), jq04::levelFor (limits, g)) << g;
    }

    for (int n = 0; n < jq04::kWavetableLevels; ++n)
        for (const double at : { static_cast<double> (limits[n]), std::nextafter (static_cast<double> (limits[n]), 0.0) })
            ASSERT_EQ (search.levelOf (limits, at), jq04::levelFor (limits, at)) << at;
}

TEST (TableSearch, AnotherSetSearchesAfresh)
{
    TableSearch search;
    search.use (jq04::kMk1TriangleFrequencies);
    const double f = 0.5 * (static_cast<double> (jq04::kMk1TriangleFrequencies[7]) + static_cast<double> (jq04::kMk2TriangleFrequencies[7]));
    const int first = search.lowerCycle (jq04::kMk1TriangleFrequencies, jq04::kNumCycles, f);

    // Entry 7 differs between the models, so a frequency between the two values finds another
    // lower cycle in the other set.
    search.use (jq04::kMk2TriangleFrequencies);
    const int second = search.lowerCycle (jq04::kMk2TriangleFrequencies, jq04::kNumCycles, f);
    EXPECT_EQ (first, scannedLowerCycle (jq04::kMk1TriangleFrequencies, jq04::kNumCycles, f));
    EXPECT_EQ (second, scannedLowerCycle (jq04::kMk2TriangleFrequencies, jq04::kNumCycles, f));
    EXPECT_NE (first, second);
}

} // namespace
