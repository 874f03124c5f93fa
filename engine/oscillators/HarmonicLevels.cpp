#include "oscillators/HarmonicLevels.h"

#include "data/RecordedWaveforms.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <numbers>

namespace jq04
{

namespace
{

constexpr int N = kWavetableCycleLength;
static_assert (N == cycleLength, "levels are as long as the recorded cycles");
constexpr unsigned kIndexMask = N - 1;
constexpr int kHalf = N / 2;
constexpr int kFoldedPoints = kHalf + 1;   // s = 0..N/2 of a cycle folded about s = 0

// Signals are processed side by side in lanes, so that every twiddle looked up serves all of
// them and the inner loops run over contiguous lanes.
constexpr int kLanes = 8;
constexpr int kAnalysisRows = 4;           // harmonics analysed per pass over the samples
constexpr int kCoefficientRows = kHighestHarmonic + 1 + kAnalysisRows;

struct AlignedDeleter
{
    void operator() (double* p) const { ::operator delete[] (p, std::align_val_t { 32 }); }
};

using AlignedDoubles = std::unique_ptr<double[], AlignedDeleter>;

AlignedDoubles makeZeroedDoubles (size_t count)
{
    auto* p = static_cast<double*> (::operator new[] (count * sizeof (double), std::align_val_t { 32 }));
    std::fill (p, p + count, 0.0);
    return AlignedDoubles (p);
}

/** cos and sin of 2 pi s / N, built from one quarter wave so that the symmetries (and the exact
    zeros and ones) hold bit for bit. Built once per process and shared by every build. */
struct Twiddles
{
    AlignedDoubles cosTable = makeZeroedDoubles (N);
    AlignedDoubles sinTable = makeZeroedDoubles (N);

    Twiddles()
    {
        constexpr int quarter = N / 4;
        for (int s = 0; s <= quarter; ++s)
        {
            const double v = s == quarter ? 1.0 : std::sin (2.0 * std::numbers::pi * s / N);
            sinTable[(size_t) s] = v;
            sinTable[(size_t) (kHalf - s)] = v;
            sinTable[(size_t) (kHalf + s)] = -v;
            sinTable[(size_t) ((N - s) & kIndexMask)] = s == 0 ? 0.0 : -v;
        }
        for (int s = 0; s < N; ++s)
            cosTable[(size_t) s] = sinTable[(size_t) ((s + quarter) & kIndexMask)];
    }
};

const Twiddles& twiddles()
{
    static const Twiddles table;
    return table;
}

/** The work of one group of up to kLanes signals: their cycles folded into the even part
    (x[s] + x[N - s]) and the odd part (x[s] - x[N - s]) for s = 0..N/2, and their coefficients,
    all lane-minor. The cosine sums need only the even part, the sine sums only the odd part. */
struct LaneGroup
{
    AlignedDoubles even = makeZeroedDoubles ((size_t) kFoldedPoints * kLanes);
    AlignedDoubles odd = makeZeroedDoubles ((size_t) kFoldedPoints * kLanes);
    AlignedDoubles cosCoeff = makeZeroedDoubles ((size_t) kCoefficientRows * kLanes);
    AlignedDoubles sinCoeff = makeZeroedDoubles ((size_t) kCoefficientRows * kLanes);
};

// The kernels below work on small vectors of doubles: two on any machine, four where the
// processor has AVX2 and FMA (chosen once at run time). Every accumulator stays in a register.
typedef double Vec2 __attribute__ ((vector_size (16)));
typedef double Vec4 __attribute__ ((vector_size (32)));

template <typename Vec>
constexpr int kVecWidth = sizeof (Vec) / sizeof (double);

template <typename Vec>
[[gnu::always_inline]] inline void loadVec (Vec& v, const double* p)
{
    std::memcpy (&v, p, sizeof (v));
}

template <typename Vec>
[[gnu::always_inline]] inline void storeVec (double* p, const Vec& v)
{
    std::memcpy (p, &v, sizeof (v));
}

/** out[r][lane] = (2/N) sum_s table[(k s) mod N] data[s][lane] for the harmonics k = k0..k0+3. */
template <typename Vec>
[[gnu::always_inline]] inline void analyseRowsWith (const double* table, const double* data, int k0, double* out)
{
    constexpr int width = kVecWidth<Vec>;
    constexpr int perRow = kLanes / width;
    Vec acc[kAnalysisRows][perRow] = {};
    unsigned index[kAnalysisRows] = {};

    for (int s = 0; s < kFoldedPoints; ++s)
    {
        Vec x[perRow];
        for (int q = 0; q < perRow; ++q)
            loadVec (x[q], data + s * kLanes + width * q);

        for (int r = 0; r < kAnalysisRows; ++r)
        {
            const double c = table[index[r]];
            for (int q = 0; q < perRow; ++q)
                acc[r][q] += c * x[q];
            index[r] = (index[r] + (unsigned) (k0 + r)) & kIndexMask;
        }
    }

    for (int r = 0; r < kAnalysisRows; ++r)
        for (int q = 0; q < perRow; ++q)
            storeVec (out + r * kLanes + width * q, acc[r][q] * (2.0 / N));
}

// Harmonics above a signal's own limit take no part in its synthesis.
void clearUnusedHarmonics (LaneGroup& group, const int* maxHarmonic)
{
    for (int lane = 0; lane < kLanes; ++lane)
        for (int k = maxHarmonic[lane] + 1; k < kCoefficientRows; ++k)
        {
            group.cosCoeff[(size_t) (k * kLanes + lane)] = 0.0;
            group.sinCoeff[(size_t) (k * kLanes + lane)] = 0.0;
        }
}

void storeCorrections (const LaneGroup& group, const LevelSignal* const* lanes, const int* maxHarmonic)
{
    for (int lane = 0; lane < kLanes; ++lane)
    {
        const LevelSignal* signal = lanes[lane];
        if (signal == nullptr || signal->correctionCos == nullptr)
            continue;
        for (int j = 0; j < 4; ++j)
        {
            const int harmonic = kPwmCorrectionHarmonics[j];
            if (maxHarmonic[lane] >= harmonic)
            {
                signal->correctionCos[j] = static_cast<float> (group.cosCoeff[(size_t) (harmonic * kLanes + lane)]);
                signal->correctionSin[j] = static_cast<float> (group.sinCoeff[(size_t) (harmonic * kLanes + lane)]);
            }
        }
    }
}

/** Runs the Fourier series of every lane at the sample pair s0, s0 + 1 (and their mirrors
    N - s) harmonic by harmonic; whenever the sum reaches a level's limit, that level's samples
    are stored. Levels are visited from the fewest harmonics up. */
template <typename Vec>
[[gnu::always_inline]] inline void synthesiseGroupWith (const double* cosTable, const double* sinTable, const LaneGroup& group,
                                                        const LevelSignal* const* lanes, const int* harmonicLimit,
                                                        const int* events, int eventCount)
{
    constexpr int width = kVecWidth<Vec>;
    constexpr int perRow = kLanes / width;

    for (int s0 = 0; s0 <= kHalf; s0 += 2)
    {
        // The series at s0 and s0 + 1, split into its cosine (even) and sine (odd) parts.
        Vec even0[perRow], even1[perRow], odd0[perRow] = {}, odd1[perRow] = {};
        for (int q = 0; q < perRow; ++q)
        {
            loadVec (even0[q], group.cosCoeff.get() + width * q);
            even0[q] *= 0.5;
            even1[q] = even0[q];
        }

        int nextLevel[kLanes];
        for (int lane = 0; lane < kLanes; ++lane)
            nextLevel[lane] = lanes[lane] != nullptr ? lanes[lane]->firstLevel + lanes[lane]->levelCount - 1 : -1;

        unsigned index0 = (unsigned) s0 & kIndexMask;
        unsigned index1 = (unsigned) (s0 + 1) & kIndexMask;
        int k = 1;

        for (int e = 0; e < eventCount; ++e)
        {
            const int limit = events[e];
            for (; k <= limit; ++k)
            {
                const double c0 = cosTable[index0], c1 = cosTable[index1];
                const double q0 = sinTable[index0], q1 = sinTable[index1];
                const double* a = group.cosCoeff.get() + k * kLanes;
                const double* b = group.sinCoeff.get() + k * kLanes;
                for (int q = 0; q < perRow; ++q)
                {
                    Vec aq, bq;
                    loadVec (aq, a + width * q);
                    loadVec (bq, b + width * q);
                    even0[q] += aq * c0;
                    even1[q] += aq * c1;
                    odd0[q] += bq * q0;
                    odd1[q] += bq * q1;
                }
                index0 = (index0 + (unsigned) s0) & kIndexMask;
                index1 = (index1 + (unsigned) (s0 + 1)) & kIndexMask;
            }

            for (int lane = 0; lane < kLanes; ++lane)
            {
                const LevelSignal* signal = lanes[lane];
                if (signal == nullptr)
                    continue;

                const int q = lane / width, l = lane % width;
                while (nextLevel[lane] >= signal->firstLevel && harmonicLimit[nextLevel[lane]] == limit)
                {
                    float* level = signal->levels + (size_t) (nextLevel[lane] - signal->firstLevel) * N;
                    level[s0] = static_cast<float> (even0[q][l] + odd0[q][l]);
                    level[(N - s0) & kIndexMask] = static_cast<float> (even0[q][l] - odd0[q][l]);
                    if (s0 + 1 <= kHalf)
                    {
                        level[s0 + 1] = static_cast<float> (even1[q][l] + odd1[q][l]);
                        level[N - s0 - 1] = static_cast<float> (even1[q][l] - odd1[q][l]);
                    }
                    --nextLevel[lane];
                }
            }
        }
    }
}

/** The analysis and synthesis of one group, compiled for a vector width. */
template <typename Vec>
[[gnu::always_inline]] inline void transformGroupWith (const Twiddles& tw, LaneGroup& group, const int* maxHarmonic,
                                                       int groupMax, const LevelSignal* const* lanes,
                                                       const int* harmonicLimit, const int* events, int eventCount)
{
    for (int k0 = 0; k0 <= groupMax; k0 += kAnalysisRows)
    {
        analyseRowsWith<Vec> (tw.cosTable.get(), group.even.get(), k0, group.cosCoeff.get() + k0 * kLanes);
        analyseRowsWith<Vec> (tw.sinTable.get(), group.odd.get(), k0, group.sinCoeff.get() + k0 * kLanes);
    }

    clearUnusedHarmonics (group, maxHarmonic);
    storeCorrections (group, lanes, maxHarmonic);
    synthesiseGroupWith<Vec> (tw.cosTable.get(), tw.sinTable.get(), group, lanes, harmonicLimit, events, eventCount);
}

void transformGroupBaseline (const Twiddles& tw, LaneGroup& group, const int* maxHarmonic, int groupMax,
                             const LevelSignal* const* lanes, const int* harmonicLimit, const int* events, int eventCount)
{
    transformGroupWith<Vec2> (tw, group, maxHarmonic, groupMax, lanes, harmonicLimit, events, eventCount);
}

#if defined(__x86_64__) || defined(__i386__)
#define JQ04_HAS_WIDE_KERNELS 1
__attribute__ ((target ("avx2,fma")))
void transformGroupWide (const Twiddles& tw, LaneGroup& group, const int* maxHarmonic, int groupMax,
                         const LevelSignal* const* lanes, const int* harmonicLimit, const int* events, int eventCount)
{
    transformGroupWith<Vec4> (tw, group, maxHarmonic, groupMax, lanes, harmonicLimit, events, eventCount);
}
#endif

void transformGroup (const Twiddles& tw, LaneGroup& group, const int* maxHarmonic, int groupMax,
                     const LevelSignal* const* lanes, const int* harmonicLimit, const int* events, int eventCount)
{
#if JQ04_HAS_WIDE_KERNELS
    static const bool wide = __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma");
    if (wide)
        return transformGroupWide (tw, group, maxHarmonic, groupMax, lanes, harmonicLimit, events, eventCount);
#endif
    transformGroupBaseline (tw, group, maxHarmonic, groupMax, lanes, harmonicLimit, events, eventCount);
}

} // namespace

void fillHarmonicLimits (int* harmonicLimit)
{
    for (int n = 0; n < kWavetableLevels; ++n)
        harmonicLimit[n] = std::max (1, static_cast<int> (std::lround (1023.0 * std::exp2 (-n / 12.0))));
}

int levelFor (const int* harmonicLimit, double g)
{
    // The limits never increase, so the levels above g form a prefix: a binary search finds the
    // same level as a scan from level 0, in 7 steps instead of up to 120.
    const int* end = harmonicLimit + (kWavetableLevels - 1);
    return static_cast<int> (std::partition_point (harmonicLimit, end, [g] (int limit) { return limit > g; }) - harmonicLimit);
}

void computeLevelRanges (const float* cycleFrequencies, int numCycles, double sampleRate,
                         const int* harmonicLimit, int* firstLevel, int* levelCount)
{
    for (int n = 0; n < numCycles; ++n)
    {
        const double prev = n > 0 ? static_cast<double> (cycleFrequencies[n - 1]) : 1.0;
        const double next = n + 1 < numCycles ? static_cast<double> (cycleFrequencies[n + 1]) : 0.5 * sampleRate;
        const int first = std::max (0, levelFor (harmonicLimit, 0.48 * sampleRate / std::max (1.0, prev)) - 2);
        const int last = std::min (kWavetableLevels - 1, levelFor (harmonicLimit, 0.48 * sampleRate / std::max (1.0, next)) + 2);
        firstLevel[n] = first;
        levelCount[n] = last - first + 1;
    }
}

void buildHarmonicLevels (const std::vector<LevelSignal>& signals, const int* harmonicLimit)
{
    const Twiddles& tw = twiddles();
    LaneGroup group;

    // Signals of equal harmonic count share a group, so no group analyses far beyond its needs.
    std::vector<const LevelSignal*> order;
    order.reserve (signals.size());
    for (const auto& signal : signals)
        order.push_back (&signal);
    std::stable_sort (order.begin(), order.end(), [harmonicLimit] (const LevelSignal* x, const LevelSignal* y)
                      { return harmonicLimit[x->firstLevel] > harmonicLimit[y->firstLevel]; });

    for (size_t start = 0; start < order.size(); start += kLanes)
    {
        const LevelSignal* lanes[kLanes] = {};
        int maxHarmonic[kLanes] = {};
        int groupMax = 0;

        for (int lane = 0; lane < kLanes; ++lane)
        {
            const LevelSignal* signal = start + (size_t) lane < order.size() ? order[start + (size_t) lane] : nullptr;
            lanes[lane] = signal;
            maxHarmonic[lane] = signal != nullptr ? std::min (harmonicLimit[signal->firstLevel], kHighestHarmonic) : -1;
            groupMax = std::max (groupMax, maxHarmonic[lane]);

            for (int s = 0; s < kFoldedPoints; ++s)
            {
                double even = 0.0, odd = 0.0;
                if (signal != nullptr)
                {
                    const double x = signal->samples[s];
                    const double mirror = signal->samples[(N - s) & kIndexMask];
                    even = s == 0 || s == kHalf ? x : x + mirror;
                    odd = s == 0 || s == kHalf ? 0.0 : x - mirror;
                }
                group.even[(size_t) (s * kLanes + lane)] = even;
                group.odd[(size_t) (s * kLanes + lane)] = odd;
            }
        }

        // The distinct limits of every stored level of the group, fewest harmonics first.
        bool isEvent[kHighestHarmonic + 1] = {};
        for (const auto* signal : lanes)
            if (signal != nullptr)
                for (int i = signal->firstLevel; i < signal->firstLevel + signal->levelCount; ++i)
                    isEvent[harmonicLimit[i]] = true;

        int events[kHighestHarmonic + 1];
        int eventCount = 0;
        for (int k = 1; k <= kHighestHarmonic; ++k)
            if (isEvent[k])
                events[eventCount++] = k;

        transformGroup (tw, group, maxHarmonic, groupMax, lanes, harmonicLimit, events, eventCount);
    }
}

void buildCycleLevels (const float* cycleFrequencies, const float* cycles, int numCycles, double sampleRate,
                       int* harmonicLimit, std::vector<float>& levelData, std::vector<int>& firstLevel,
                       std::vector<int>& levelCount, std::vector<int64_t>& levelOffset)
{
    fillHarmonicLimits (harmonicLimit);

    const auto cycleCount = static_cast<size_t> (numCycles);
    firstLevel.assign (cycleCount, 0);
    levelCount.assign (cycleCount, 0);
    levelOffset.assign (cycleCount, 0);
    computeLevelRanges (cycleFrequencies, numCycles, sampleRate, harmonicLimit, firstLevel.data(), levelCount.data());

    int64_t sum = 0;
    for (size_t n = 0; n < cycleCount; ++n)
    {
        levelOffset[n] = sum;
        sum += (int64_t) levelCount[n] * N;
    }
    levelData.assign ((size_t) sum, 0.0f);

    std::vector<LevelSignal> signals (cycleCount);
    for (size_t n = 0; n < cycleCount; ++n)
    {
        signals[n].samples = cycles + n * N;
        signals[n].levels = levelData.data() + levelOffset[n];
        signals[n].firstLevel = firstLevel[n];
        signals[n].levelCount = levelCount[n];
    }
    buildHarmonicLevels (signals, harmonicLimit);
}

void computeFundamentals (const float* cycles, int numCycles, std::vector<float>& fundamentalAmp)
{
    fundamentalAmp.resize ((size_t) numCycles);
    for (int n = 0; n < numCycles; ++n)
        fundamentalAmp[(size_t) n] = static_cast<float> (fundamentalAmplitude (fundamentalBin (cycles + (size_t) n * N)));
}

std::complex<double> fundamentalBin (const float* cycle)
{
    const Twiddles& tw = twiddles();
    double re = 0.0, im = 0.0;
    for (int s = 0; s < N; ++s)
    {
        re += static_cast<double> (cycle[s]) * tw.cosTable[(size_t) s];
        im -= static_cast<double> (cycle[s]) * tw.sinTable[(size_t) s];
    }
    return { re, im };
}

double fundamentalAmplitude (std::complex<double> bin)
{
    return 2.0 * std::abs (bin) / N;
}

} // namespace jq04
