/*
 * Checks how a recorded cycle is turned into band-limited levels. A limit table gives the
 * harmonics each level may keep, a range computation decides which levels each cycle stores, and
 * the build filters the cycle into them. The tests follow that order, first with plain numbers and
 * then with synthetic cycles whose coefficients are known, so the stored samples can be analysed
 * and compared. The PWM test adds the second component, the width columns and the correction
 * coefficients.
 */
#include "OscillatorTestSupport.h"
#include "data/RecordedWaveforms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace jq04
{
namespace
{

using test::N;

TEST (HarmonicLimits, FollowOneSemitonePerLevel)
{
    int limits[kWavetableLevels];
    fillHarmonicLimits (limits);

    // The values follow 1023 / 2^(level / 12), rounded to the nearest whole number: level 1 gives
    // 965.6 and so 966, level 12 gives 511.5 and so 512. Near the end rounding makes neighbours
    // equal, as with 13 at levels 75 and 76.
    const struct { int level, limit; } cases[] = {
        { 0, 1023 }, { 1, 966 }, { 12, 512 }, { 24, 256 }, { 48, 64 }, { 60, 32 }, { 72, 16 },
        { 75, 13 }, { 76, 13 }, { 85, 8 }, { 104, 3 }, { 105, 2 }, { 112, 2 }, { 113, 1 }, { 120, 1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (limits[c.level], c.limit) << "level " << c.level;

    // Equal neighbours are allowed, but a rise would break a search that stops at the first limit
    // low enough.
    for (int n = 1; n < kWavetableLevels; ++n)
        EXPECT_LE (limits[n], limits[n - 1]);
}

TEST (HarmonicLimits, LevelForPicksTheFullestLevelBelowTheBound)
{
    int limits[kWavetableLevels];
    fillHarmonicLimits (limits);

    // The answer is the first level whose limit does not exceed g. For 441 that is level 15 with
    // limit 430, since level 14 keeps 456. Among equal limits the first wins, so 2.0 gives 105 and
    // not 112. Below 1 no level fits and the last, 120, is returned.
    const struct { double g; int level; } cases[] = {
        { 5000.0, 0 }, { 1023.0, 0 }, { 1022.99, 1 }, { 441.0, 15 }, { 430.0, 15 }, { 429.99, 16 },
        { 2.0, 105 }, { 1.99, 113 }, { 1.0, 113 }, { 0.99, 120 }, { 0.0, 120 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (levelFor (limits, c.g), c.level) << "g " << c.g;
}

// Expected results for one sample rate. A value of -1 in totalLevels or cycle67First leaves that
// check out; cycle0Last is always compared.
struct RangeCase
{
    double sampleRate;
    int totalLevels;
    int cycle0Last;
    int cycle67First;
};

class LevelRanges : public ::testing::TestWithParam<RangeCase>
{
};

TEST_P (LevelRanges, CoverEveryCycleSpanPlusTwoLevels)
{
    const RangeCase& c = GetParam();
    int limits[kWavetableLevels];
    fillHarmonicLimits (limits);
    int first[68], count[68];
    computeLevelRanges (kMk2TriangleFrequencies, 68, c.sampleRate, limits, first, count);

    int total = 0;
    for (int n = 0; n < 68; ++n)
        total += count[n];

    if (c.totalLevels > 0)
    {
        EXPECT_EQ (total, c.totalLevels);
    }
    // The first cycle also serves frequencies below its own, so it must start at the fullest
    // level; likewise the last cycle must reach level 120 for those above.
    EXPECT_EQ (first[0], 0);
    EXPECT_EQ (first[0] + count[0] - 1, c.cycle0Last);
    if (c.cycle67First >= 0)
    {
        EXPECT_EQ (first[67], c.cycle67First);
    }
    EXPECT_EQ (first[67] + count[67] - 1, 120);
}

INSTANTIATE_TEST_SUITE_P (Rates, LevelRanges,
                          ::testing::Values (RangeCase { 44100.0, 523, 17, 78 },
                                             RangeCase { 48000.0, 524, 15, 76 },
                                             RangeCase { 96000.0, -1, 3, -1 }));

TEST (LevelRanges, InnerCyclesAt44100StoreSixToEightLevels)
{
    int limits[kWavetableLevels];
    fillHarmonicLimits (limits);
    int first[68], count[68];
    computeLevelRanges (kMk2TriangleFrequencies, 68, 44100.0, limits, first, count);

    // Cycle 1 starts at level 11 while cycle 0 runs to 17. Neighbours overlap because playback
    // blends two cycles at the same level, so both must store it.
    EXPECT_EQ (first[1], 11);
    EXPECT_EQ (first[1] + count[1] - 1, 17);
    // The two end cycles are left out: they extend to the ends of the level scale and hold 18 and
    // 43 levels.
    for (int n = 1; n < 67; ++n)
    {
        EXPECT_GE (count[n], 6) << "cycle " << n;
        EXPECT_LE (count[n], 8) << "cycle " << n;
    }
}

/** Random coefficients on every harmonic, so that a level that keeps or drops a wrong one shows. */
std::vector<std::complex<double>> randomHarmonics (unsigned seed)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<double> amplitude (-1.0, 1.0);
    std::vector<std::complex<double>> harmonics (kHighestHarmonic + 1);
    // Entry 0 stays zero, as the mean is passed separately. Dividing by the square root of k makes
    // the upper harmonics weaker but keeps them far above the 2e-6 tolerance used later.
    for (size_t k = 1; k < harmonics.size(); ++k)
        harmonics[k] = { amplitude (random) / std::sqrt ((double) k), amplitude (random) / std::sqrt ((double) k) };
    return harmonics;
}

// Builds one table set for the whole suite, since synthesising and filtering full cycles is slow.
// The source cycles are kept as a static member beside the tables because their storage must
// outlive the set.
class LevelContents : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        harmonics = randomHarmonics (7);
        cycles = test::repeatCycle (test::cycleFromHarmonics (0.125, harmonics), 68);
        tables = test::buildOscTables (44100.0, cycles.data());
    }

    // Finds a level by its number on the common scale, while a cycle's data starts at its own
    // first level. Level 80 of cycle 67, which starts at 78, is therefore the third stored one, 2
    // * N samples past the cycle's offset.
    static const float* level (int cycle, int absoluteLevel)
    {
        const auto c = (size_t) cycle;
        const int j = absoluteLevel - tables->firstLevel[c];
        EXPECT_GE (j, 0);
        EXPECT_LT (j, tables->levelCount[c]);
        return tables->levelData.data() + tables->levelOffset[c] + (int64_t) j * N;
    }

    static inline std::vector<std::complex<double>> harmonics;
    static inline std::vector<float> cycles;
    static inline std::shared_ptr<WavetableOsc::Tables> tables;
};

TEST_F (LevelContents, ALevelHoldsTheMeanAndExactlyItsHarmonics)
{
    // (cycle, absolute level): the first cycle's full level, inner levels, and the last levels.
    const struct { int cycle, level; } cases[] = { { 0, 0 }, { 0, 9 }, { 20, 33 }, { 21, 36 }, { 67, 80 }, { 67, 113 } };

    for (const auto& c : cases)
    {
        const float* v = level (c.cycle, c.level);
        // The limit is indexed by the absolute level, not by the position within the cycle. At
        // level 113 it is 1, so just the mean and the fundamental remain.
        const int limit = tables->harmonicLimit[c.level];

        double mean = 0.0;
        for (int s = 0; s < N; ++s)
            mean += static_cast<double> (v[s]);
        EXPECT_NEAR (mean / N, 0.125, 1e-6);

        // Every kept harmonic within float rounding, every dropped one gone; near the limit all.
        for (int k = 1; k <= kHighestHarmonic; k += (k < limit - 3 || k > limit + 3) ? 7 : 1)
        {
            const std::complex<double> expected = k <= limit ? harmonics[(size_t) k] : 0.0;
            EXPECT_LT (std::abs (test::harmonicOf (v, k) - expected), 2e-6)
                << "cycle " << c.cycle << " level " << c.level << " harmonic " << k;
        }
    }
}

TEST_F (LevelContents, LevelsWithEqualLimitsAreIdentical)
{
    ASSERT_EQ (tables->harmonicLimit[75], tables->harmonicLimit[76]);
    for (int cycle = 0; cycle < 68; ++cycle)
    {
        const auto c = (size_t) cycle;
        // A cycle must store both levels to be compared. Cycle 0 ends at 17 and cycle 67 starts at
        // 78, so both are passed over.
        if (tables->firstLevel[c] > 75 || tables->firstLevel[c] + tables->levelCount[c] - 1 < 76)
            continue;
        const float* a = level (cycle, 75);
        const float* b = level (cycle, 76);
        for (int s = 0; s < N; ++s)
            ASSERT_EQ (a[s], b[s]) << "cycle " << cycle << " sample " << s;
    }
}

TEST_F (LevelContents, FundamentalAmplitudeIsMeasuredOnTheRawCycle)
{
    // The amplitude is the length of the cosine and sine pair, so it does not depend on phase, and
    // the mean of 0.125 does not enter it.
    EXPECT_NEAR (tables->fundamentalAmp[0], std::abs (harmonics[1]), 1e-6);

    std::vector<float> sine (N);
    for (int s = 0; s < N; ++s)
        sine[(size_t) s] = static_cast<float> (std::sin (2.0 * 3.14159265358979323846 * s / N));
    EXPECT_NEAR (fundamentalAmplitude (fundamentalBin (sine.data())), 1.0, 1e-6);
}

TEST (PwmTables, LayoutCorrectionsAndFundamentals)
{
    // Components A and B of every cycle and column: a few harmonics, including the corrected ones.
    std::vector<std::complex<double>> harmonicsA (kHighestHarmonic + 1), harmonicsB (kHighestHarmonic + 1);
    harmonicsA[1] = { 0.4, 0.3 };
    harmonicsB[1] = { -0.2, 0.1 };
    // The cosine part grows with L, so a coefficient stored under the wrong harmonic is noticed.
    for (int L : kPwmCorrectionHarmonics)
        harmonicsA[(size_t) L] = { 0.01 * L / 128.0, -0.02 };
    const auto componentA = test::repeatCycle (test::cycleFromHarmonics (0.0, harmonicsA), 69 * 5);
    const auto componentB = test::repeatCycle (test::cycleFromHarmonics (0.0, harmonicsB), 69 * 5);

    const auto t = test::buildPwmTables (44100.0, componentA.data(), componentB.data());

    int64_t perComponent = 0;
    for (int n = 0; n < 69; ++n)
        perComponent += 5 * (int64_t) t->levelCount[(size_t) n] * N;
    EXPECT_EQ (t->halfSize, perComponent);
    EXPECT_EQ ((int64_t) t->levelData.size(), 2 * t->halfSize);

    // Only the first cycle (first level 0, 1023 harmonics) keeps all four corrected harmonics.
    EXPECT_EQ (t->maxHarmonic[0], 1023);
    for (int n = 0; n < 69; ++n)
        for (int c = 0; c < 5; ++c)
            for (int j = 0; j < 4; ++j)
            {
                // Corrections are stored by cycle, then width column, then harmonic: cycle 1,
                // column 2, harmonic 3 is entry (1 * 5 + 2) * 4 + 3 = 31.
                const auto index = (size_t) ((n * 5 + c) * 4 + j);
                const int L = kPwmCorrectionHarmonics[j];
                // A harmonic above what the cycle's fullest stored level keeps has nothing to
                // correct, so its coefficients must be zero.
                const bool analysed = t->maxHarmonic[(size_t) n] >= L;
                EXPECT_NEAR (t->correctionCos[index], analysed ? harmonicsA[(size_t) L].real() : 0.0, 1e-6);
                EXPECT_NEAR (t->correctionSin[index], analysed ? harmonicsA[(size_t) L].imag() : 0.0, 1e-6);
                if (n > 0 && j >= 2)
                {
                    EXPECT_FALSE (analysed);
                }
            }

    // The fundamental of B(t) + A(t + width) for each column, and component B's level at halfSize.
    for (int c = 0; c < 5; ++c)
    {
        const double shift = 2.0 * 3.14159265358979323846 * (double) kMk1PwmWidths[c];
        const std::complex<double> a (harmonicsA[1].real(), harmonicsA[1].imag());
        // a_k cos + b_k sin = Re ((a_k - i b_k) e^{i theta}); shifting by the width rotates it.
        const std::complex<double> sum = std::conj (a) * std::polar (1.0, shift) + std::conj (harmonicsB[1]);
        // The two parts add as phasors, not as amplitudes. At a width of 0.5 A would turn by half
        // a circle: -(0.4 - 0.3i) + (-0.2 - 0.1i) = -0.6 + 0.2i, of length 0.632.
        EXPECT_NEAR (t->fundamentalAmp[(size_t) c], std::abs (sum), 1e-6) << "column " << c;
    }
    // Offsets are counted within one component, so the same offset plus halfSize reaches component
    // B. Finding B's fundamental there, and not A's, proves the order of the halves.
    const float* levelB = t->levelData.data() + t->halfSize + t->levelOffset[3];
    EXPECT_LT (std::abs (test::harmonicOf (levelB, 1) - harmonicsB[1]), 1e-6);
}

} // namespace
} // namespace jq04
