#pragma once

#include <cstddef>
#include <vector>

namespace jq04test
{
/** The fundamental of a periodic signal from its rising zero crossings (linearly
    interpolated) after removing the mean. Accurate for waveforms with one rising crossing
    per cycle, such as a filtered triangle or sawtooth. Returns 0 when it finds fewer than
    two crossings. */
inline double measureFrequency (const std::vector<float>& signal, double sampleRate)
{
    if (signal.size() < 2)
        return 0.0;

    double mean = 0.0;
    for (float x : signal)
        mean += static_cast<double> (x);
    mean /= static_cast<double> (signal.size());

    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (size_t i = 1; i < signal.size(); ++i)
    {
        const double a = static_cast<double> (signal[i - 1]) - mean;
        const double b = static_cast<double> (signal[i]) - mean;
        if (a < 0.0 && b >= 0.0)
        {
            const double t = static_cast<double> (i - 1) + a / (a - b);
            if (first < 0.0)
                first = t;
            last = t;
            ++crossings;
        }
    }

    if (crossings < 2)
        return 0.0;
    return (crossings - 1) * sampleRate / (last - first);
}
} // namespace jq04test
