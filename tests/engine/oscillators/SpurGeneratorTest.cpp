/*
 * Drives a SpurGenerator through prepare and process, then reads its public state (seed, phases,
 * increments, gains) as well as its output. The noise seed comes from the sample rate alone, so
 * two generators prepared alike can be compared sample by sample. The longer tests rebuild the sum
 * of noise and sine tones in plain scalar code, or with sumTones, and hold the generator and its
 * tone kernels to it. The last test pins the profile tables that the others take their expected
 * values from.
 */
#include "oscillators/SpurGenerator.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

namespace jq04
{
namespace
{

TEST (SpurGenerator, SeedDependsOnTheRateOnly)
{
    // With a profile the seed is the rate XOR 0x51A1: 44100 is 0xAC44, which gives 0xFDE5 = 64997.
    // 0x51A1 is 20897, so at that rate the XOR is 0 and the fallback 0x1234567 is expected; a
    // xorshift started at 0 would stay at 0 and give no noise.
    const struct { double rate; uint32_t seed; } cases[] = {
        { 44100.0, 64997u }, { 48000.0, 59937u }, { 96000.0, 96000u ^ 0x51A1u }, { 20897.0, 0x1234567u },
    };
    for (const auto& c : cases)
    {
        SpurGenerator spurs;
        spurs.prepare (c.rate, &kSpursSawtoothMk1);
        EXPECT_EQ (spurs.seed, c.seed) << c.rate;
    }
}

TEST (SpurGenerator, NullProfileIsSilent)
{
    SpurGenerator spurs;
    spurs.prepare (44100.0, nullptr);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ (spurs.process (440.0, 1.0), 0.0f);
    EXPECT_TRUE (spurs.phases.empty());
    // The rate plays no part without a profile: 44100 would otherwise give 64997. The value also
    // shows that ten process calls did not step the noise.
    EXPECT_EQ (spurs.seed, 0x1234567u);
}

TEST (SpurGenerator, GainsAtBreakpointsAndBeyond)
{
    const SpurProfile* profiles[] = { &kSpursTriangleMk1, &kSpursSquareMk2, &kSpursPulseMk2 };
    for (const SpurProfile* profile : profiles)
    {
        // Row r of the levels belongs to breakpoint r. Below the first and above the last
        // breakpoint the end row holds, so 20 Hz reads row 0 and 5000 Hz row 3.
        const double* bp = profile->breakpoints;
        // (oscillator frequency, level row it must use)
        const struct { double f; int row; } cases[] = {
            { 20.0, 0 }, { bp[0], 0 }, { bp[1], 1 }, { bp[2], 2 }, { bp[3], 3 }, { 5000.0, 3 },
        };
        for (const auto& c : cases)
        {
            // A fresh generator for each frequency, so that its first process call has to compute
            // the gains and none carry over from the case before.
            SpurGenerator spurs;
            spurs.prepare (44100.0, profile);
            spurs.process (c.f, 1.0);
            for (int k = 0; k < profile->count; ++k)
                EXPECT_NEAR (spurs.gains[(size_t) k], std::pow (10.0, profile->levels[c.row * profile->count + k] / 20.0), 1e-12)
                    << c.f << " Hz, tone " << k;
            EXPECT_NEAR (spurs.noiseGain, std::pow (10.0, profile->noiseLevels[c.row] / 20.0), 1e-12);
        }
    }
}

TEST (SpurGenerator, GainsFollowTheFrequencyInStepsOfTwoTenthsOfAPercent)
{
    SpurGenerator spurs;
    spurs.prepare (44100.0, &kSpursSawtoothMk2);
    spurs.process (100.0, 1.0);
    spurs.process (100.19, 1.0);
    // lastFrequency is the frequency the gains were last computed for, not that of the last call.
    // 100.19 is 0.19 % from 100 and leaves it alone; 100.21 is 0.21 % away and replaces it,
    // although it lies only 0.02 % from the call before.
    EXPECT_EQ (spurs.lastFrequency, 100.0);
    spurs.process (100.21, 1.0);
    EXPECT_EQ (spurs.lastFrequency, 100.21);
}

TEST (SpurGenerator, TonesAtOrAboveFortySevenHundredthsOfTheRateAreSilenced)
{
    for (double rate : { 32000.0, 44100.0 })
    {
        SpurGenerator spurs;
        spurs.prepare (rate, &kSpursTriangleMk1);
        for (int k = 0; k < kSpursTriangleMk1.count; ++k)
        {
            const double tone = kSpursTriangleMk1.frequencies[k];
            // 0.47 * 32000 is 15040 Hz, which splits the tones. At 44100 the limit is 20727 Hz,
            // above the highest tone of this profile (20464 Hz), so there every tone must sound.
            const bool sounds = rate > 40000.0 || tone < 15040.0;
            EXPECT_EQ (spurs.increments[(size_t) k] > 0.0, sounds) << rate << " Hz, tone " << tone;
        }
    }
}

TEST (SpurGenerator, SameRateSameSequenceAndResetRestartsTheTones)
{
    SpurGenerator a, b;
    a.prepare (48000.0, &kSpursPulseMk2);
    b.prepare (48000.0, &kSpursPulseMk2);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ (a.process (300.0, 0.9), b.process (300.0, 0.9));

    a.resetPhases();
    for (double phase : a.phases)
        EXPECT_EQ (phase, 0.0);
    // Both have drawn 1000 noise values, so equal seeds mean that resetPhases restarts the tones
    // but leaves the noise sequence where it was.
    EXPECT_EQ (a.seed, b.seed);
}

TEST (SpurGenerator, OutputScalesWithTheFundamentalAmplitude)
{
    SpurGenerator a, b;
    a.prepare (44100.0, &kSpursSquareMk1);
    b.prepare (44100.0, &kSpursSquareMk1);
    for (int i = 0; i < 200; ++i)
    {
        const float full = a.process (200.0, 1.0);
        const float half = b.process (200.0, 0.5);
        EXPECT_NEAR (half, 0.5f * full, 1e-9f);
    }
}

// Every tone against its own sine read one tone at a time, for tone counts of every remainder
// by four and with tones silenced by the rate: the generator runs the tones side by side.
TEST (SpurGenerator, EveryToneReadsItsSineAndTheSilencedStayAtZero)
{
    // The counts 31, 19, 10, 9 and 12 leave remainders 3, 3, 2, 1 and 0 by four. The 32000 Hz case
    // brings the silenced tones.
    const struct { const SpurProfile* profile; double rate; } cases[] = {
        { &kSpursTriangleMk1, 44100.0 }, { &kSpursSawtoothMk1, 32000.0 }, { &kSpursTriangleMk2, 48000.0 },
        { &kSpursPulseMk2, 44100.0 },    { &kSpursPulseMk1, 96000.0 },
    };
    for (const auto& c : cases)
    {
        SpurGenerator spurs;
        spurs.prepare (c.rate, c.profile);
        constexpr double f = 300.0, a = 0.8;
        spurs.process (f, a); // computes the gains, which then stay

        // Copied after the first process call, which has already moved the noise and the phases on
        // by one sample; copies taken earlier would lag by one.
        uint32_t seed = spurs.seed;
        double noiseState = spurs.noiseState;
        std::vector<double> phases = spurs.phases;
        for (int n = 0; n < 3000; ++n)
        {
            seed ^= seed << 13;
            seed ^= seed >> 17;
            seed ^= seed << 5;
            // Reads the 32 bits as a signed number and scales by 2^-31, giving -1 to 1: 0x40000000
            // becomes 0.5.
            double noise = static_cast<double> (static_cast<float> (static_cast<int32_t> (seed)) * 0x1p-31f);
            // A coefficient of 0 passes the noise unfiltered; otherwise a one-pole low-pass
            // carries its state from sample to sample.
            if (spurs.noiseCoeff > 0.0)
            {
                noiseState += (noise - noiseState) * spurs.noiseCoeff;
                noise = noiseState;
            }
            double expected = noise * spurs.noiseGain * a;
            for (size_t k = 0; k < phases.size(); ++k)
            {
                if (spurs.increments[k] <= 0.0)
                    continue;
                phases[k] += spurs.increments[k];
                // One subtraction is enough, as tones at or above 0.47 of the rate are silenced
                // and an increment thus stays below 0.47.
                if (phases[k] >= 1.0)
                    phases[k] -= 1.0;
                const double x = phases[k] * SpurGenerator::kSineSize;
                const auto i = static_cast<size_t> (x);
                const float* sine = SpurGenerator::sharedSine();
                // Linear interpolation. A phase just below 1 gives the last index, kSineSize - 1,
                // so the table needs one more entry after it for i + 1.
                const double s = static_cast<double> (sine[i]) + static_cast<double> (sine[i + 1] - sine[i]) * (x - static_cast<double> (i));
                expected += s * spurs.gains[k] * a;
            }

            ASSERT_NEAR (spurs.process (f, a), expected, 1e-8) << c.rate << " Hz, sample " << n;
            // The output may differ by rounding in the sum, but the phases must match exactly,
            // since a small error there would build up over the samples.
            for (size_t k = 0; k < phases.size(); ++k)
                ASSERT_EQ (spurs.phases[k], phases[k]) << c.rate << " Hz, sample " << n << ", tone " << k;
        }
        for (size_t k = 0; k < phases.size(); ++k)
        {
            if (spurs.increments[k] == 0.0)
            {
                EXPECT_EQ (spurs.phases[k], 0.0) << c.rate << " Hz, tone " << k;
            }
        }
    }
}

// Every tone kernel of this build that the processor can run, not only the one process picks,
// gives the very bits of the tone sum the lanes take, for every tone count a profile can have:
// a generator keeps its tones padded to a multiple of four with silenced ones.
TEST (SpurGenerator, EveryToneKernelGivesTheBitsOfTheLanesToneSum)
{
    uint32_t state = 0x2545f491u;
    // A linear congruential generator wrapping at 2^32. The top 24 bits times 2^-24 give a value
    // from 0 up to but not including 1, the same sequence on every run.
    const auto next = [&state] { state = state * 1664525u + 1013904223u; return static_cast<double> (state >> 8) * 0x1p-24; };

    const auto kernels = SpurGenerator::toneKernels();
    // With no kernels the loops below would check nothing and still pass.
    ASSERT_FALSE (kernels.empty());
    for (size_t k = 0; k < kernels.size(); ++k)
        for (size_t count = 1; count <= 31; ++count)
        {
            // Rounds up to a multiple of four: 5 tones take 8 slots, 8 tones stay at 8. The slots
            // past count keep zero phase, increment and gain.
            const size_t padded = (count + 3) / 4 * 4;
            std::vector<double> phases (padded, 0.0), increments (padded, 0.0), gains (padded, 0.0);
            for (size_t t = 0; t < count; ++t)
            {
                const bool silenced = t % 5 == 3;
                phases[t] = silenced ? 0.0 : next();
                increments[t] = silenced ? 0.0 : 0.47 * next();
                // From 1 down to nearly 1e-4, that is 0 to -80 dB. Silenced tones get a gain too,
                // so a kernel cannot rely on a zero gain to keep them quiet.
                gains[t] = std::pow (10.0, -4.0 * next());
            }

            // Each side advances its own phases, so the 200 samples also test the state that one
            // call hands to the next.
            std::vector<double> expectedPhases = phases;
            for (int n = 0; n < 200; ++n)
            {
                const double expected = sumTones (expectedPhases.data(), increments.data(), gains.data(), SpurGenerator::sharedSine(), count);
                const double actual = kernels[k] (phases.data(), increments.data(), gains.data(), SpurGenerator::sharedSine(), count);
                // Comparing bits also tells 0.0 from -0.0, which == on doubles would take as
                // equal.
                ASSERT_EQ (std::bit_cast<uint64_t> (actual), std::bit_cast<uint64_t> (expected)) << "kernel " << k << ", " << count << " tones, sample " << n;
                ASSERT_EQ (phases, expectedPhases) << "kernel " << k << ", " << count << " tones, sample " << n;
            }
        }
}

TEST (SpurProfiles, HoldTheMeasuredData)
{
    const struct { const SpurProfile* profile; int count; double firstTone, lastTone, firstBreakpoint, cutoff; } cases[] = {
        { &kSpursTriangleMk1, 31, 1847, 20464, 65.45, 1 },  { &kSpursTriangleMk2, 10, 1958, 19574, 65.73, 1 },
        { &kSpursSquareMk1, 18, 5847, 20465, 65.45, 1 },    { &kSpursSquareMk2, 9, 1957, 17611, 65.71, 1 },
        { &kSpursSawtoothMk1, 19, 3693, 20538, 65.45, 1 },  { &kSpursSawtoothMk2, 11, 1957, 19572, 65.72, 1 },
        { &kSpursPulseMk1, 12, 5540, 20533, 65.46, 1 },     { &kSpursPulseMk2, 9, 3912, 19562, 65.68, 4600 },
    };
    for (const auto& c : cases)
    {
        const SpurProfile& p = *c.profile;
        EXPECT_EQ (p.count, c.count);
        EXPECT_EQ (p.frequencies[0], c.firstTone);
        EXPECT_EQ (p.frequencies[p.count - 1], c.lastTone);
        EXPECT_EQ (p.breakpoints[0], c.firstBreakpoint);
        EXPECT_EQ (p.noiseCutoffHz, c.cutoff);
        EXPECT_EQ (p.toneGain, 1.0);
        EXPECT_EQ (p.noiseGain, 1.0);
        // The breakpoints must rise strictly: were two equal, one frequency would stand for two
        // level rows.
        for (int b = 1; b < 4; ++b)
            EXPECT_GT (p.breakpoints[b], p.breakpoints[b - 1]);
    }
    // Spot checks of the level rows (breakpoint-major).
    EXPECT_EQ (kSpursTriangleMk1.levels[2 * 31 + 0], -57.9);
    // Row 1, tone 2 of 18 is entry 20. The pulse check after it reads entry 3 * 9 + 8 = 35, the
    // last of its table, so a wrong row length would show.
    EXPECT_EQ (kSpursSquareMk1.levels[1 * 18 + 2], -52.1);
    EXPECT_EQ (kSpursPulseMk2.levels[3 * 9 + 8], -72.7);
    EXPECT_EQ (kSpursSawtoothMk2.noiseLevels[3], -53.5);
}

} // namespace
} // namespace jq04
