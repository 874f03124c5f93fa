/*
 * Puts a voice into a repeatable state, renders it sample by sample and measures the result. Tests
 * prepare a voice with its drift at zero, collect samples, then pass a range of them, end
 * excluded, to the measuring functions. Frequency comes from the phase change between two halves
 * of the range, which resolves far finer than counting cycles.
 */
#include "VoiceTestSupport.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace jq04::test
{

// Zero coefficients stop further movement; zero walks and offset remove what has built up.
void holdDriftStill (Voice& voice)
{
    auto& drift = voice.drift;
    drift.coeff1 = drift.coeff2 = drift.coeff3 = 0.0;
    drift.walk1 = drift.walk2 = drift.walk3 = 0.0;
    drift.offset = 0.0;
}

void prepareStill (Voice& voice, const VoiceSettings& settings)
{
    voice.prepare (kRate);
    holdDriftStill (voice);
    voice.update (settings);
}

std::vector<float> renderSamples (Voice& voice, size_t count)
{
    std::vector<float> samples (count);
    for (auto& s : samples)
        s = voice.renderSample();

    return samples;
}

namespace
{
    std::complex<double> windowedPhasor (const std::vector<float>& samples, size_t begin, size_t end, double frequency)
    {
        const double length = static_cast<double> (end - begin);
        std::complex<double> sum;

        for (size_t n = begin; n < end; ++n)
        {
            const double t = static_cast<double> (n - begin);
            const double window = 0.5 - 0.5 * std::cos (2.0 * std::numbers::pi * t / length);
            // The angle counts from sample 0, not from begin, so phasors of different ranges share
            // one reference.
            const double angle = -2.0 * std::numbers::pi * frequency * static_cast<double> (n) / kRate;
            sum += window * static_cast<double> (samples[n]) * std::polar (1.0, angle);
        }

        return sum;
    }
}

// The guess must be within half a cycle per half range, or the phase wraps: for halves of 0.4 s
// that is 1.25 Hz. An advance of -0.048 turns there means 0.12 Hz below the guess.
double measureFrequency (const std::vector<float>& samples, size_t begin, size_t end, double guess)
{
    const size_t middle = begin + (end - begin) / 2;
    const auto first = windowedPhasor (samples, begin, middle, guess);
    const auto second = windowedPhasor (samples, middle, middle + (middle - begin), guess);

    const double advance = std::arg (second / first);
    const double seconds = static_cast<double> (middle - begin) / kRate;
    return guess + advance / (2.0 * std::numbers::pi * seconds);
}

// The range must not be empty, as the sum is divided by its length.
double rms (const std::vector<float>& samples, size_t begin, size_t end)
{
    double sum = 0.0;
    for (size_t n = begin; n < end; ++n)
        sum += static_cast<double> (samples[n]) * static_cast<double> (samples[n]);

    return std::sqrt (sum / static_cast<double> (end - begin));
}

double peak (const std::vector<float>& samples, size_t begin, size_t end)
{
    double largest = 0.0;
    for (size_t n = begin; n < end; ++n)
        largest = std::max (largest, std::abs (static_cast<double> (samples[n])));

    return largest;
}

} // namespace jq04::test
