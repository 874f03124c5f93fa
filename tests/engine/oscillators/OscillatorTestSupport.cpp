/*
 * Builds synthetic waveforms and table sets whose harmonics are known exactly, and measures what
 * comes back out. One side goes from coefficients to samples to tables, the other from samples to
 * coefficients or a spectrum. Synthesis and analysis share one sign convention, so a coefficient
 * put in is the coefficient read back. The table sets are filled in field by field and then built
 * directly.
 */
#include "OscillatorTestSupport.h"
#include "data/RecordedWaveforms.h"

#include <cmath>
#include <numbers>

namespace jq04::test
{

std::vector<float> cycleFromHarmonics (double mean, const std::vector<std::complex<double>>& harmonics)
{
    std::vector<float> cycle (N);
    for (int s = 0; s < N; ++s)
    {
        double y = mean;
        for (size_t k = 1; k < harmonics.size(); ++k)
        {
            // Reducing k * s modulo N changes the angle by whole turns, so it keeps the value and
            // holds the argument below 2 pi even for high harmonics.
            const double angle = 2.0 * std::numbers::pi * (double) ((k * (size_t) s) % N) / N;
            y += harmonics[k].real() * std::cos (angle) + harmonics[k].imag() * std::sin (angle);
        }
        cycle[(size_t) s] = static_cast<float> (y);
    }
    return cycle;
}

std::vector<float> naiveSawtooth()
{
    std::vector<float> cycle (N);
    for (int s = 0; s < N; ++s)
        cycle[(size_t) s] = static_cast<float> (2.0 * (s + 0.5) / N - 1.0);
    return cycle;
}

std::complex<double> harmonicOf (const float* samples, int k)
{
    double a = 0.0, b = 0.0;
    for (int s = 0; s < N; ++s)
    {
        const double angle = 2.0 * std::numbers::pi * (double) (((size_t) k * (size_t) s) % N) / N;
        a += static_cast<double> (samples[s]) * std::cos (angle);
        b += static_cast<double> (samples[s]) * std::sin (angle);
    }
    // The 2 / N scale suits harmonics strictly between 0 and N / 2; for k = 0 it would return
    // twice the mean.
    return { a * 2.0 / N, b * 2.0 / N };
}

std::vector<float> repeatCycle (const std::vector<float>& cycle, int count)
{
    std::vector<float> out;
    out.reserve (cycle.size() * (size_t) count);
    for (int i = 0; i < count; ++i)
        out.insert (out.end(), cycle.begin(), cycle.end());
    return out;
}

std::shared_ptr<WavetableOsc::Tables> buildOscTables (double sampleRate, const float* cycles)
{
    auto t = std::make_shared<WavetableOsc::Tables>();
    t->sampleRate = sampleRate;
    t->numCycles = 68;
    // The frequencies and the rate are set before build, which is handed nothing but the samples.
    t->cycleFrequencies = kMk2TriangleFrequencies;
    t->build (cycles);
    computeFundamentals (cycles, t->numCycles, t->fundamentalAmp);
    return t;
}

std::shared_ptr<WavetablePwm::Tables> buildPwmTables (double sampleRate, const float* componentA, const float* componentB)
{
    auto t = std::make_shared<WavetablePwm::Tables>();
    t->sampleRate = sampleRate;
    t->numCycles = 69;
    t->numWidths = 5;
    t->cycleFrequencies = kMk1PwmFrequencies;
    t->widths = kMk1PwmWidths;
    t->build (componentA, componentB);
    return t;
}

std::vector<double> windowedSpectrum (const std::vector<double>& block)
{
    const size_t size = block.size();
    std::vector<double> windowed (size);
    double windowSum = 0.0;
    for (size_t i = 0; i < size; ++i)
    {
        const double x = 2.0 * std::numbers::pi * (double) i / (double) size;
        const double w = 0.35875 - 0.48829 * std::cos (x) + 0.14128 * std::cos (2 * x) - 0.01168 * std::cos (3 * x);
        windowed[i] = block[i] * w;
        windowSum += w;
    }

    std::vector<double> cosTable (size), sinTable (size);
    for (size_t i = 0; i < size; ++i)
    {
        cosTable[i] = std::cos (2.0 * std::numbers::pi * (double) i / (double) size);
        sinTable[i] = std::sin (2.0 * std::numbers::pi * (double) i / (double) size);
    }

    std::vector<double> magnitude (size / 2 + 1);
    for (size_t bin = 0; bin <= size / 2; ++bin)
    {
        double re = 0.0, im = 0.0;
        size_t index = 0;
        for (size_t i = 0; i < size; ++i)
        {
            re += windowed[i] * cosTable[index];
            im += windowed[i] * sinTable[index];
            // Stepping by bin modulo size visits entry (i * bin) % size, so the quadratic loop
            // needs no trigonometry.
            index = (index + bin) % size;
        }
        // A real sine puts half its amplitude in its positive-frequency bin, hence the factor 2.
        // Bin 0 therefore reads double, and block must not be empty because windowSum divides.
        magnitude[bin] = 2.0 * std::hypot (re, im) / windowSum;
    }
    return magnitude;
}

} // namespace jq04::test
