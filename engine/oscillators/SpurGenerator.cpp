#include "oscillators/SpurGenerator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace jq04
{

namespace
{

// The tones are independent, so they run side by side, four at a time (sumToneGroups): two to a
// register, as every x86-64 processor has them, or four where it has AVX2 (chosen once at run
// time). An unused lane of the last four is a silenced tone, which adds exactly 0.
double addTonesInPairs (double* phases, const double* increments, const double* gains, const float* sine, size_t count)
{
    return sumToneGroups<2> (phases, increments, gains, sine, count);
}

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define JQ04_HAS_AVX2_TONES 1

// AVX2 without FMA, so that no multiply and add fuse and the result stays that of the others.
// Like the lane kernel, it has all it runs always inlined: lanes of four never cross a call.
__attribute__ ((target ("avx2"))) double addTonesInQuads (double* phases, const double* increments, const double* gains,
                                                         const float* sine, size_t count)
{
    return sumToneGroups<4> (phases, increments, gains, sine, count);
}
#endif

/** The widest kernel for this processor, chosen at the first call. Inlined, so that a sample
    costs no call but the kernel's. */
JQ04_ALWAYS_INLINE inline SpurGenerator::ToneKernel toneKernel()
{
    static const SpurGenerator::ToneKernel kernel = SpurGenerator::toneKernels().back();
    return kernel;
}

} // namespace

std::vector<SpurGenerator::ToneKernel> SpurGenerator::toneKernels()
{
    std::vector<ToneKernel> kernels { addTonesInPairs };
#if JQ04_HAS_AVX2_TONES
    if (__builtin_cpu_supports ("avx2"))
        kernels.push_back (addTonesInQuads);
#endif
    return kernels;
}

void SpurGenerator::prepare (double newSampleRate, const SpurProfile* newProfile)
{
    sampleRate = newSampleRate;
    profile = newProfile;

    if (profile == nullptr)
        return;

    // The kernel chosen and the table built here, so that the audio thread never initialises them.
    toneKernel();
    sharedSine();

    // The seed depends on the rate only, so every generator at one rate starts alike.
    seed = static_cast<uint32_t> (static_cast<int64_t> (sampleRate)) ^ 0x51A1u;
    if (seed == 0)
        seed = 0x1234567u;

    noiseCoeff = profile->noiseCutoffHz > 0.0
                   ? 1.0 - std::exp (-2.0 * std::numbers::pi * profile->noiseCutoffHz / sampleRate)
                   : 0.0;
    noiseState = 0.0;

    // Silenced tones up to a multiple of four, which the tones are summed in.
    const auto count = static_cast<size_t> (profile->count);
    const size_t padded = (count + 3) / 4 * 4;
    phases.assign (padded, 0.0);
    increments.assign (padded, 0.0);
    gains.assign (padded, 0.0);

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
                                   [this] (bool) { return toneKernel() (phases.data(), increments.data(), gains.data(), sharedSine(), (size_t) profile->count); });
}

} // namespace jq04
