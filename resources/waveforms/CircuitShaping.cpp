#include "CircuitShaping.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <initializer_list>
#include <numbers>

namespace waveforms
{
namespace
{

using Complex = std::complex<double>;
using Spectrum = std::vector<Complex>;   // harmonics 0..kHarmonics, index 0 (the mean) unused
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// The recorder's band limit: flat to the first corner, a raised-cosine fade to zero at the second.
constexpr double kRecordingFlatHz = 30000.0;
constexpr double kRecordingStopHz = 46000.0;

// In-place radix-2 FFT of kCycleLength points, forward (sign -1) or inverse without scaling (+1).
void fft (std::vector<Complex>& x, int sign)
{
    const auto n = x.size();

    for (std::size_t i = 1, j = 0; i < n; ++i)
    {
        auto bit = n >> 1;

        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;

        j ^= bit;

        if (i < j)
            std::swap (x[i], x[j]);
    }

    for (std::size_t len = 2; len <= n; len <<= 1)
    {
        const auto step = std::polar (1.0, sign * kTwoPi / static_cast<double> (len));

        for (std::size_t start = 0; start < n; start += len)
        {
            Complex w (1.0);

            for (std::size_t k = 0; k < len / 2; ++k)
            {
                const auto u = x[start + k];
                const auto v = x[start + k + len / 2] * w;
                x[start + k] = u + v;
                x[start + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
}

std::vector<double> synthesise (const Spectrum& harmonics)
{
    std::vector<Complex> bins (kCycleLength);

    for (int k = 1; k <= kHarmonics; ++k)
    {
        bins[static_cast<std::size_t> (k)] = harmonics[static_cast<std::size_t> (k)];
        bins[static_cast<std::size_t> (kCycleLength - k)] = std::conj (harmonics[static_cast<std::size_t> (k)]);
    }

    fft (bins, +1);

    std::vector<double> cycle (kCycleLength);
    std::transform (bins.begin(), bins.end(), cycle.begin(), [] (Complex c) { return c.real(); });
    return cycle;
}

Spectrum analyse (const std::vector<double>& cycle)
{
    std::vector<Complex> bins (cycle.begin(), cycle.end());
    fft (bins, -1);

    Spectrum harmonics (kHarmonics + 1);

    for (int k = 1; k <= kHarmonics; ++k)
        harmonics[static_cast<std::size_t> (k)] = bins[static_cast<std::size_t> (k)] / static_cast<double> (kCycleLength);

    return harmonics;
}

// Harmonic k of a unit pulse that is high for the first `width` of the cycle.
Complex pulseHarmonic (int k, double width)
{
    const double w = kTwoPi * k;
    return (1.0 - std::polar (1.0, -w * width)) / Complex (0.0, w);
}

Spectrum idealSpectrum (const FixedWaveModel& model)
{
    Spectrum harmonics (kHarmonics + 1);

    for (int k = 1; k <= kHarmonics; ++k)
    {
        const auto square = 2.0 * pulseHarmonic (k, 0.5);
        Complex c;

        switch (model.wave)
        {
            case Wave::square:   c = square; break;
            case Wave::triangle: c = 4.0 * square / Complex (0.0, kTwoPi * k); break;   // integral of the square
            case Wave::sawtooth: c = Complex (0.0, 1.0 / (std::numbers::pi * k)); break; // ramp up, drop at 0
            case Wave::pulse:    c = 2.0 * pulseHarmonic (k, model.pulseWidth); break;
        }

        harmonics[static_cast<std::size_t> (k)] = c;
    }

    return harmonics;
}

Complex stageResponse (const OutputStage& stage, double hz)
{
    const Complex s (0.0, kTwoPi * hz);
    Complex h (1.0);

    if (stage.slewHz > 0)
        h /= 1.0 + s / (kTwoPi * stage.slewHz);

    if (stage.ringHz > 0)
    {
        const double w0 = kTwoPi * stage.ringHz;
        h *= w0 * w0 / (s * s + s * w0 / stage.ringQ + w0 * w0);
    }

    if (stage.couplingHz > 0)
        h *= s / (s + kTwoPi * stage.couplingHz);

    return h;
}

double recordingResponse (double hz)
{
    if (hz <= kRecordingFlatHz)
        return 1.0;

    if (hz >= kRecordingStopHz)
        return 0.0;

    const double t = (hz - kRecordingFlatHz) / (kRecordingStopHz - kRecordingFlatHz);
    return 0.5 * (1.0 + std::cos (std::numbers::pi * t));
}

void applyStages (Spectrum& harmonics, double frequencyHz, std::initializer_list<const OutputStage*> stages)
{
    for (int k = 1; k <= kHarmonics; ++k)
    {
        const double hz = k * frequencyHz;
        auto& c = harmonics[static_cast<std::size_t> (k)];

        for (const auto* stage : stages)
            c *= stageResponse (*stage, hz);

        c *= recordingResponse (hz);
    }
}

// The output stage's static curve, applied to a cycle scaled to a peak of 1 and band-limited
// again so that it adds no content above the recorder's limit.
std::vector<double> applyCurve (std::vector<double> cycle, const OutputStage& stage, double frequencyHz)
{
    if (stage.bend == 0 && stage.saturation == 0)
        return cycle;

    const double peak = std::abs (*std::max_element (cycle.begin(), cycle.end(),
                                                     [] (double x, double y) { return std::abs (x) < std::abs (y); }));

    for (auto& x : cycle)
    {
        x /= peak;
        x += stage.bend * x * x;

        if (stage.saturation > 0)
            x = std::tanh (stage.saturation * x) / stage.saturation;
    }

    auto harmonics = analyse (cycle);
    applyStages (harmonics, frequencyHz, {});
    return synthesise (harmonics);
}

} // namespace

std::vector<double> shapeFixedCycle (const FixedWaveModel& model, double frequencyHz)
{
    auto harmonics = idealSpectrum (model);
    applyStages (harmonics, frequencyHz, { &model.stage });
    return applyCurve (synthesise (harmonics), model.stage, frequencyHz);
}

void shapePwmComponents (const PwmModel& model, double frequencyHz, double width,
                         std::vector<double>& a, std::vector<double>& b)
{
    // B is the core's sawtooth (ramp up, falling step at phase 0), A its negative (rising step).
    // Read as B (t) + A (t + width), the two ramps cancel and the steps form the pulse.
    Spectrum rising (kHarmonics + 1);
    Spectrum falling (kHarmonics + 1);

    for (int k = 1; k <= kHarmonics; ++k)
    {
        const Complex saw (0.0, 1.0 / (std::numbers::pi * k));
        falling[static_cast<std::size_t> (k)] = saw;
        rising[static_cast<std::size_t> (k)] = -saw;
    }

    auto risingEdge = model.risingEdge;
    risingEdge.slewHz *= 1.0 - model.riseSlowdownPerWidth * width;

    applyStages (rising, frequencyHz, { &risingEdge, &model.output });
    applyStages (falling, frequencyHz, { &model.fallingEdge, &model.output });
    a = synthesise (rising);
    b = synthesise (falling);
}

} // namespace waveforms
