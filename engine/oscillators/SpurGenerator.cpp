#include "oscillators/SpurGenerator.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

namespace jq04
{

void SpurGenerator::prepare (double newSampleRate, const SpurProfile* newProfile)
{
    sampleRate = newSampleRate;
    profile = newProfile;

    if (profile == nullptr)
        return;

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
    static const std::vector<float> sharedSine = []
    {
        std::vector<float> table (kSineSize + 1);
        for (int i = 0; i <= kSineSize; ++i)
            table[(size_t) i] = static_cast<float> (std::sin (2.0 * std::numbers::pi * i / kSineSize));
        return table;
    }();
    sine.assign (sharedSine.begin(), sharedSine.end());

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

void SpurGenerator::updateGains (double frequency)
{
    const double* bp = profile->breakpoints;

    int s = 0;
    while (s < 2 && frequency >= bp[s + 1])
        ++s;

    const double t = std::clamp ((std::log (frequency) - std::log (bp[s]))
                                     / (std::log (bp[s + 1]) - std::log (bp[s])),
                                 0.0, 1.0);

    const int count = profile->count;
    const double* lower = profile->levels + s * count;
    const double* upper = lower + count;

    for (int k = 0; k < count; ++k)
        gains[(size_t) k] = std::pow (10.0, (lower[k] + (upper[k] - lower[k]) * t) / 20.0) * profile->toneGain;

    const double* noise = profile->noiseLevels;
    noiseGain = std::pow (10.0, (noise[s] + (noise[s + 1] - noise[s]) * t) / 20.0) * profile->noiseGain;

    lastFrequency = frequency;
}

float SpurGenerator::process (double frequency, double amplitude)
{
    if (profile == nullptr)
        return 0.0f;

    // The gains follow the oscillator in steps of 0.2 %, which keeps logarithms off most samples.
    if (lastFrequency < 0.0 || std::abs (frequency - lastFrequency) > 0.002 * lastFrequency)
        updateGains (frequency);

    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    double noise = static_cast<float> (static_cast<int32_t> (seed)) * 4.656612873077392578125e-10f; // 2^-31

    if (noiseCoeff > 0.0)
    {
        noiseState += (noise - noiseState) * noiseCoeff;
        noise = noiseState;
    }

    // A silenced tone has increment 0 and stays at phase 0, where the sine is exactly 0: it
    // neither advances nor sounds without a branch here.
    double* phase = phases.data();
    const double* increment = increments.data();
    const double* gain = gains.data();
    const float* table = sine.data();
    const auto tone = [&] (size_t k)
    {
        // The wrap as arithmetic: the tones wrap at unrelated rates, which no branch predicts.
        double p = phase[k] + increment[k];
        p -= static_cast<double> (static_cast<int> (p)); // 0 <= p < 2: subtracts exactly 0 or 1
        phase[k] = p;

        // The table position split into its integer and fraction by adding 1.5 · 2^52, which
        // rounds to an integer and leaves it in the low bits, without a conversion. A position
        // exactly on an entry may land on the entry below with a fraction of 1, which reads the
        // same value up to rounding.
        constexpr double kIntegerShift = 0x1.8p52;
        const double x = p * kSineSize;
        const double shifted = (x - 0.5) + kIntegerShift;
        const auto i = static_cast<size_t> (std::bit_cast<uint64_t> (shifted) & 0xffffffffu);
        const double frac = x - (shifted - kIntegerShift);
        const double s = static_cast<double> (table[i]) + static_cast<double> (table[i + 1] - table[i]) * frac;
        return s * gain[k];
    };

    // Two running sums, scaled by the amplitude once, keep the chain of dependent additions short.
    const size_t count = phases.size();
    double even = 0.0;
    double odd = 0.0;
    size_t k = 0;
    for (; k + 1 < count; k += 2)
    {
        even += tone (k);
        odd += tone (k + 1);
    }
    if (k < count)
        even += tone (k);

    return static_cast<float> (noise * noiseGain * amplitude + (even + odd) * amplitude);
}

} // namespace jq04
