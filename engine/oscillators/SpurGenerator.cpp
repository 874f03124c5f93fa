#include "oscillators/SpurGenerator.h"

#include <algorithm>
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

    sine.resize (kSineSize + 1);
    for (int i = 0; i <= kSineSize; ++i)
        sine[(size_t) i] = static_cast<float> (std::sin (2.0 * std::numbers::pi * i / kSineSize));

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

    double out = noise * noiseGain * amplitude;

    // A silenced tone has increment 0 and stays at phase 0, where the sine is exactly 0: it
    // neither advances nor sounds without a branch here.
    const int count = static_cast<int> (phases.size());
    double* phase = phases.data();
    const double* increment = increments.data();
    const double* gain = gains.data();
    const float* table = sine.data();
    for (int k = 0; k < count; ++k)
    {
        // The wrap as arithmetic: the tones wrap at unrelated rates, which no branch predicts.
        double p = phase[k] + increment[k];
        p -= static_cast<double> (static_cast<int> (p)); // 0 <= p < 2: subtracts exactly 0 or 1
        phase[k] = p;

        const double x = p * kSineSize;
        const int i = static_cast<int> (x);
        const double s = static_cast<double> (table[i]) + static_cast<double> (table[i + 1] - table[i]) * (x - i);
        out += s * gain[k] * amplitude;
    }

    return static_cast<float> (out);
}

} // namespace jq04
