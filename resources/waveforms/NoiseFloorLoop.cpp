#include "NoiseFloorLoop.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace waveforms
{
namespace
{

// splitmix64: a fixed, portable sequence.
struct Random
{
    std::uint64_t state = 0x4a51'0440'2026'0109ULL;

    double uniform()
    {
        auto z = (state += 0x9e37'79b9'7f4a'7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58'476d'1ce4'e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d0'49bb'1331'11ebULL;
        z ^= z >> 31;
        return static_cast<double> (z >> 11) * 0x1.0p-53;
    }

    // Near-Gaussian from four uniforms: arithmetic only, so every platform gets the same values.
    double gaussian()
    {
        return (uniform() + uniform() + uniform() + uniform() - 2.0) * std::sqrt (3.0);
    }
};

// Shaped noise of unit level: white noise through the output stage's one-pole low-pass (run
// three times round the loop so that the loop's end meets its start), a little pink-like rumble,
// the mains hum at 50 Hz and its harmonics (exactly 5 periods per loop) and the slight positive
// skew of the output transistor.
std::vector<double> shapedNoise()
{
    constexpr int n = kNoiseLoopLength;
    constexpr double sampleRate = 44100.0;
    Random random;

    std::vector<double> white (n);
    for (auto& x : white)
        x = random.gaussian();

    const double lowPass = 1.0 - std::exp (-2.0 * std::numbers::pi * 9000.0 / sampleRate);
    const double rumble = 1.0 - std::exp (-2.0 * std::numbers::pi * 300.0 / sampleRate);
    std::vector<double> shaped (n);
    double y = 0, r = 0;

    for (int pass = 0; pass < 3; ++pass)
    {
        for (int i = 0; i < n; ++i)
        {
            y += (white[static_cast<std::size_t> (i)] - y) * lowPass;
            r += (white[static_cast<std::size_t> (i)] - r) * rumble;
            shaped[static_cast<std::size_t> (i)] = y + 2.5 * r;
        }
    }

    for (int i = 0; i < n; ++i)
    {
        const double phase = 2.0 * std::numbers::pi * 50.0 * i / sampleRate;
        auto& x = shaped[static_cast<std::size_t> (i)];
        x += 0.35 * std::sin (phase) + 0.12 * std::sin (3.0 * phase + 0.7) + 0.05 * std::sin (5.0 * phase + 1.9);
    }

    double mean = 0;
    for (const auto x : shaped)
        mean += x;
    mean /= n;

    double power = 0;
    for (auto& x : shaped)
    {
        x -= mean;
        power += x * x;
    }

    const double scale = 1.0 / std::sqrt (power / n);
    for (auto& x : shaped)
    {
        x *= scale;
        x += 0.06 * (x * x - 1.0);
    }

    return shaped;
}

double rmsOf (const Micros& values)
{
    double power = 0;
    for (const auto v : values)
        power += static_cast<double> (v) * static_cast<double> (v);
    return std::sqrt (power / static_cast<double> (values.size()));
}

} // namespace

Micros makeNoiseFloorLoop()
{
    const auto& figures = kNoiseFloor;
    const auto noise = shapedNoise();
    constexpr std::size_t n = kNoiseLoopLength;
    constexpr std::size_t openingLength = std::size (figures.opening);

    // The loudest and quietest samples after the opening carry the measured extremes.
    const auto peakAt = static_cast<std::size_t> (std::max_element (noise.begin() + openingLength, noise.end()) - noise.begin());
    const auto troughAt = static_cast<std::size_t> (std::min_element (noise.begin() + openingLength, noise.end()) - noise.begin());

    std::vector<bool> fixed (n, false);
    std::fill (fixed.begin(), fixed.begin() + openingLength, true);
    fixed[peakAt] = fixed[troughAt] = true;

    const double offset = static_cast<double> (figures.sum) / static_cast<double> (n);
    double level = static_cast<double> (figures.rms);

    // The level is found by a few corrections: the pinned and clipped samples move it a little.
    for (int attempt = 0; attempt < 20; ++attempt)
    {
        std::vector<double> exact (n);

        for (std::size_t i = 0; i < n; ++i)
            exact[i] = std::clamp (noise[i] * level + offset,
                                   static_cast<double> (figures.minimum + 1), static_cast<double> (figures.maximum - 1));

        for (std::size_t i = 0; i < openingLength; ++i)
            exact[i] = static_cast<double> (figures.opening[i]);

        exact[peakAt] = static_cast<double> (figures.maximum);
        exact[troughAt] = static_cast<double> (figures.minimum);

        auto loop = roundToSum (exact, figures.sum, figures.minimum, figures.maximum, fixed);
        const double rms = rmsOf (loop);

        if (std::abs (rms - static_cast<double> (figures.rms)) < 0.05)
            return loop;

        level *= static_cast<double> (figures.rms) / rms;
    }

    throw std::runtime_error ("noise floor: the level does not settle");
}

} // namespace waveforms
