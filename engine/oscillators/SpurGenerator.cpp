#include "oscillators/SpurGenerator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#if defined(__SSE2__) || defined(_M_X64)
#include <immintrin.h>
#endif

namespace jq04
{

namespace
{

// The tones are independent, so they run side by side in four lanes: two to a register on any
// x86-64 processor, four where it has AVX2 (chosen once at run time), one at a time elsewhere.
// Tone k always goes to lane k mod 4, whose running sum is combined with the others in the same
// order at the end, and every way computes each tone alike, so all of them give the same result.
// A silenced tone has increment 0 and stays at phase 0, where the sine is exactly 0: it neither
// advances nor sounds without a branch. An unused lane is such a tone with gain 0.
constexpr size_t kLanes = 4;

// Advances every tone and returns the sum of their samples times their gains.
using ToneKernel = double (*) (double* phases, const double* increments, const double* gains, const float* sine, size_t count);

#if defined(__SSE2__) || defined(_M_X64)

/** Two tones: advances their phases (0 <= phase + increment < 2, so the wrap subtracts exactly 0
    or 1) and adds their samples times their gains to the lanes of sum. Returns the new phases. */
inline __m128d addTonePair (__m128d phase, __m128d increment, __m128d gain, const float* sine, __m128d& sum)
{
    const __m128d one = _mm_set1_pd (1.0);
    __m128d p = _mm_add_pd (phase, increment);
    p = _mm_sub_pd (p, _mm_and_pd (_mm_cmpge_pd (p, one), one));

    const __m128d x = _mm_mul_pd (p, _mm_set1_pd (SpurGenerator::kSineSize));
    const __m128i i = _mm_cvttpd_epi32 (x);
    const __m128d frac = _mm_sub_pd (x, _mm_cvtepi32_pd (i));

    // Each tone's two neighbouring entries in one 8-byte read; the positions fit in 16 bits.
    const auto entries = [sine] (int at) { return _mm_loadl_epi64 (reinterpret_cast<const __m128i*> (sine + at)); };
    const __m128 both = _mm_castsi128_ps (_mm_unpacklo_epi64 (entries (_mm_extract_epi16 (i, 0)),
                                                              entries (_mm_extract_epi16 (i, 2))));
    const __m128 lower = _mm_shuffle_ps (both, both, _MM_SHUFFLE (2, 0, 2, 0));
    const __m128 step = _mm_sub_ps (_mm_shuffle_ps (both, both, _MM_SHUFFLE (3, 1, 3, 1)), lower);

    const __m128d s = _mm_add_pd (_mm_cvtps_pd (lower), _mm_mul_pd (_mm_cvtps_pd (step), frac));
    sum = _mm_add_pd (sum, _mm_mul_pd (s, gain));
    return p;
}

/** Tones k and k + 1 of the arrays, their phases written back. */
inline void addTwoTones (double* phases, const double* increments, const double* gains, const float* sine, size_t k, __m128d& sum)
{
    _mm_storeu_pd (phases + k, addTonePair (_mm_loadu_pd (phases + k), _mm_loadu_pd (increments + k),
                                            _mm_loadu_pd (gains + k), sine, sum));
}

/** Tone k alone, its second lane unused. */
inline void addOneTone (double* phases, const double* increments, const double* gains, const float* sine, size_t k, __m128d& sum)
{
    _mm_store_sd (phases + k, addTonePair (_mm_load_sd (phases + k), _mm_load_sd (increments + k),
                                           _mm_load_sd (gains + k), sine, sum));
}

/** Adds the tones from k on (fewer than four) to the running sums of lanes 0, 1 and 2, 3, and
    returns the sum of all four lanes. */
inline double finishTones (double* phases, const double* increments, const double* gains, const float* sine,
                           size_t k, size_t count, __m128d sum01, __m128d sum23)
{
    if (count - k >= 2)
        addTwoTones (phases, increments, gains, sine, k, sum01);
    if (count - k == 3)
        addOneTone (phases, increments, gains, sine, k + 2, sum23);
    if (count - k == 1)
        addOneTone (phases, increments, gains, sine, k, sum01);

    const __m128d half = _mm_add_pd (sum01, sum23);
    return _mm_cvtsd_f64 (_mm_add_sd (half, _mm_unpackhi_pd (half, half)));
}

double addTonesSse2 (double* phases, const double* increments, const double* gains, const float* sine, size_t count)
{
    __m128d sum01 = _mm_setzero_pd();
    __m128d sum23 = _mm_setzero_pd();
    size_t k = 0;
    for (; k + kLanes <= count; k += kLanes)
    {
        addTwoTones (phases, increments, gains, sine, k, sum01);
        addTwoTones (phases, increments, gains, sine, k + 2, sum23);
    }
    return finishTones (phases, increments, gains, sine, k, count, sum01, sum23);
}

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define JQ04_HAS_AVX2_TONES 1

// AVX2 without FMA, so that no multiply and add fuse and the result stays that of the others.
#define JQ04_AVX2 __attribute__ ((target ("avx2")))

/** Four tones, as addTonePair does two. The table is read with four loads rather than a gather:
    measured as fast, and much faster on the processors whose gathers are slow. */
JQ04_AVX2 inline __m256d addToneGroup (__m256d phase, __m256d increment, __m256d gain, const float* sine, __m256d& sum)
{
    const __m256d one = _mm256_set1_pd (1.0);
    __m256d p = _mm256_add_pd (phase, increment);
    p = _mm256_sub_pd (p, _mm256_and_pd (_mm256_cmp_pd (p, one, _CMP_GE_OQ), one));

    const __m256d x = _mm256_mul_pd (p, _mm256_set1_pd (SpurGenerator::kSineSize));
    const __m128i i = _mm256_cvttpd_epi32 (x);
    const __m256d frac = _mm256_sub_pd (x, _mm256_cvtepi32_pd (i));

    const auto entries = [sine] (int at) { return _mm_loadl_epi64 (reinterpret_cast<const __m128i*> (sine + at)); };
    const __m128 e01 = _mm_castsi128_ps (_mm_unpacklo_epi64 (entries (_mm_extract_epi16 (i, 0)), entries (_mm_extract_epi16 (i, 2))));
    const __m128 e23 = _mm_castsi128_ps (_mm_unpacklo_epi64 (entries (_mm_extract_epi16 (i, 4)), entries (_mm_extract_epi16 (i, 6))));
    const __m128 lower = _mm_shuffle_ps (e01, e23, _MM_SHUFFLE (2, 0, 2, 0));
    const __m128 step = _mm_sub_ps (_mm_shuffle_ps (e01, e23, _MM_SHUFFLE (3, 1, 3, 1)), lower);

    const __m256d s = _mm256_add_pd (_mm256_cvtps_pd (lower), _mm256_mul_pd (_mm256_cvtps_pd (step), frac));
    sum = _mm256_add_pd (sum, _mm256_mul_pd (s, gain));
    return p;
}

JQ04_AVX2 double addTonesAvx2 (double* phases, const double* increments, const double* gains, const float* sine, size_t count)
{
    __m256d sum = _mm256_setzero_pd();
    size_t k = 0;
    for (; k + kLanes <= count; k += kLanes)
        _mm256_storeu_pd (phases + k, addToneGroup (_mm256_loadu_pd (phases + k), _mm256_loadu_pd (increments + k),
                                                    _mm256_loadu_pd (gains + k), sine, sum));
    return finishTones (phases, increments, gains, sine, k, count, _mm256_castpd256_pd128 (sum), _mm256_extractf128_pd (sum, 1));
}

#undef JQ04_AVX2
#endif

ToneKernel chooseToneKernel()
{
#if JQ04_HAS_AVX2_TONES
    if (__builtin_cpu_supports ("avx2"))
        return addTonesAvx2;
#endif
    return addTonesSse2;
}

#else

double addTonesPortable (double* phases, const double* increments, const double* gains, const float* sine, size_t count)
{
    return sumTones (phases, increments, gains, sine, count);
}

ToneKernel chooseToneKernel()
{
    return addTonesPortable;
}

#endif

/** The kernel for this processor, chosen at the first call. */
ToneKernel toneKernel()
{
    static const ToneKernel kernel = chooseToneKernel();
    return kernel;
}

} // namespace

void SpurGenerator::prepare (double newSampleRate, const SpurProfile* newProfile)
{
    sampleRate = newSampleRate;
    profile = newProfile;

    if (profile == nullptr)
        return;

    toneKernel(); // chosen here, so that the audio thread never initialises it

    // The seed depends on the rate only, so every generator at one rate starts alike.
    seed = static_cast<uint32_t> (static_cast<int64_t> (sampleRate)) ^ 0x51A1u;
    if (seed == 0)
        seed = 0x1234567u;

    noiseCoeff = profile->noiseCutoffHz > 0.0
                   ? 1.0 - std::exp (-2.0 * std::numbers::pi * profile->noiseCutoffHz / sampleRate)
                   : 0.0;
    noiseState = 0.0;

    // Every generator holds the same table: copied from one computed once per process, so that
    // preparing eight voices (or a model switch on the audio thread) costs no sines.
    const float* table = sharedSine();
    sine.assign (table, table + kSineSize + 1);

    const auto count = static_cast<size_t> (profile->count);
    phases.assign (count, 0.0);
    increments.assign (count, 0.0);
    gains.assign (count, 0.0);

    for (size_t k = 0; k < count; ++k)
    {
        const double toneHz = profile->frequencies[k];
        increments[k] = 0.47 * sampleRate > toneHz ? toneHz / sampleRate : 0.0;
    }

    lastFrequency = -1.0;
}

void SpurGenerator::resetPhases()
{
    std::fill (phases.begin(), phases.end(), 0.0);
}

const float* SpurGenerator::sharedSine()
{
    // The tones read this one table: eight voices' copies would not stay in the first-level cache.
    static const std::vector<float> table = []
    {
        std::vector<float> sines (kSineSize + 1);
        for (int i = 0; i <= kSineSize; ++i)
            sines[(size_t) i] = static_cast<float> (std::sin (2.0 * std::numbers::pi * i / kSineSize));
        return sines;
    }();
    return table.data();
}

double SpurGenerator::gainsAt (const SpurProfile& profile, double frequency, double* toneGains)
{
    const double* bp = profile.breakpoints;

    int s = 0;
    while (s < 2 && frequency >= bp[s + 1])
        ++s;

    const double t = std::clamp ((std::log (frequency) - std::log (bp[s]))
                                     / (std::log (bp[s + 1]) - std::log (bp[s])),
                                 0.0, 1.0);

    const int count = profile.count;
    const double* lower = profile.levels + s * count;
    const double* upper = lower + count;

    for (int k = 0; k < count; ++k)
        toneGains[k] = std::pow (10.0, (lower[k] + (upper[k] - lower[k]) * t) / 20.0) * profile.toneGain;

    const double* noise = profile.noiseLevels;
    return std::pow (10.0, (noise[s] + (noise[s + 1] - noise[s]) * t) / 20.0) * profile.noiseGain;
}

void SpurGenerator::updateGains (double frequency)
{
    noiseGain = gainsAt (*profile, frequency, gains.data());
    lastFrequency = frequency;
}

float SpurGenerator::process (double frequency, double amplitude)
{
    if (profile == nullptr)
        return 0.0f;

    return nextSpurSample<double> (*this, true, frequency, amplitude,
                                   [this] (bool, double f) { updateGains (f); },
                                   [this] (bool) { return toneKernel() (phases.data(), increments.data(), gains.data(), sharedSine(), phases.size()); });
}

} // namespace jq04
