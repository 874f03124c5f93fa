#include "filters/FilterMk2.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace jq04
{

namespace
{
    constexpr double kLowestHz = 41.21;
    constexpr double kMiddleHz = 539.6;
    constexpr double kTopHz = 6252.0;
    constexpr double kDryOctaves = 2.0; // fully dry two octaves above the top of the map
    constexpr double kMinCutoffHz = 10.0;
    constexpr double kMaxCutoffOfRate = 0.45;

    constexpr double kFeedbackAtZero = 3.7;
    constexpr double kFeedbackAtOne = 4.017;

    // Feedback weights of the input node and the second stage (the first and third weigh 1).
    constexpr double kInputTap = 11.0 / 41.0;
    constexpr double kStage2Tap = 22.0 / 15.0;

    // The cents table starts at cutoff / sample rate = 2^-13 and has eight steps per octave.
    constexpr double kCentsFirstOctave = -13.0;
    constexpr double kCentsStepsPerOctave = 8.0;

    double clampCutoff (double hz, double sampleRate)
    {
        // Written so that a NaN lands on the lowest cutoff.
        return hz >= kMinCutoffHz ? std::min (kMaxCutoffOfRate * sampleRate, hz) : kMinCutoffHz;
    }
}

double FilterMk2::controlToCutoff (double control) const
{
    const double a = control < 0.0 ? 0.0 : std::min (1.0, control);

    double f = a <= 0.5 ? kLowestHz * std::pow (kMiddleHz / kLowestHz, 2.0 * a)
                        : kMiddleHz * std::pow (kTopHz / kMiddleHz, 2.0 * (a - 0.5));

    if (a > 0.9)
    {
        const double q = (a - 0.9) / (1.0 - 0.9);
        f *= std::exp2 (2.0 * q * q * (1.0 - resonance));
    }

    return f;
}

void FilterMk2::setCutoff (double hz)
{
    dryBlend = hz > kTopHz ? std::clamp (std::log2 (hz / kTopHz) / kDryOctaves, 0.0, 1.0) : 0.0;
    cutoff = clampCutoff (hz, sampleRate);
    g = std::tan (std::numbers::pi * cutoff / sampleRate);
}

double FilterMk2::resonanceCents (double hz) const
{
    const double last = static_cast<double> (kMk2ResonanceCents.size() - 1);
    const double unclamped = (std::log2 (hz / sampleRate) - kCentsFirstOctave) * kCentsStepsPerOctave;
    const double pos = unclamped > 0.0 ? std::min (unclamped, last) : 0.0; // a NaN reads the first entry
    const auto i = std::min (static_cast<size_t> (pos), kMk2ResonanceCents.size() - 2);
    const double below = kMk2ResonanceCents[i];

    return below + (kMk2ResonanceCents[i + 1] - below) * (pos - static_cast<double> (i));
}

void FilterMk2::setCutoffKeyed (double control, double keyFactor, double noteHz, double bendRatio, double amount)
{
    double f0 = controlToCutoff (control) * keyFactor;

    // A note or bend that is not a positive frequency ratio has no semitones to land on.
    if (amount > 0.0 && noteHz > 0.0 && bendRatio > 0.0)
    {
        const double radiansPerHz = std::numbers::pi / sampleRate;
        const double fc = clampCutoff (f0, sampleRate);
        const double errorAtCutoff = std::exp2 (resonanceCents (fc) / 1200.0);

        const double peak = std::atan (std::tan (radiansPerHz * fc) * errorAtCutoff) / radiansPerHz;
        const double semitones = std::round (12.0 * std::log2 (peak / noteHz));
        const double target = std::min (std::exp2 (semitones / 12.0) * noteHz * bendRatio, kMaxCutoffOfRate * sampleRate);
        const double warpedTarget = std::tan (radiansPerHz * target);

        const double need1 = std::atan (warpedTarget / errorAtCutoff) / radiansPerHz;
        const double need2 = std::atan (warpedTarget / std::exp2 (resonanceCents (need1) / 1200.0)) / radiansPerHz;

        f0 *= std::exp2 (std::log2 (need2 / fc) * amount);
    }

    setCutoff (f0);
}

void FilterMk2::setResonance (double r)
{
    resonance = r;
    feedback = kFeedbackAtZero + (kFeedbackAtOne - kFeedbackAtZero) * r;
    outputFeedback = 1.0 + 3.0 * r;
}

double FilterMk2::limitStage (double value) const
{
    const double excess = std::pow (std::abs (value) / stageLimit, limitExponent);
    return value / std::pow (1.0 + excess, 1.0 / limitExponent);
}

float FilterMk2::process (float input)
{
    // A tiny uniform noise at the input lets the filter start oscillating from silence.
    noiseSeed = noiseSeed * 1664525u + 1013904223u;
    const double noise = static_cast<double> (static_cast<int32_t> (noiseSeed)) * 0x1p-31 * noiseLevel;
    const double in = noise + static_cast<double> (input) * 0.5;

    const double k = feedback;
    const double b = outputFeedback;
    const double d = drive;
    const double s1 = state1;
    const double s2 = state2;
    const double s3 = state3;
    const double s4 = state4;
    const double g2 = g * g;
    const double g3 = g2 * g;

    // Start from the solution of the loop with every stage linear.
    const double statePart = (k * kStage2Tap * g + k + k * g2 + b * g3) * s1
                           + (k * kStage2Tap + k * g + b * g2) * s2
                           + (k + b * g) * s3
                           + b * s4;
    double u = (in - statePart)
             / (1.0 + k * kInputTap + k * g + k * kStage2Tap * g2 + k * g3 + b * g3 * g);

    for (int step = 0; step < iterations; ++step)
    {
        const double a1 = std::tanh (d * u);
        const double y1 = s1 + g * a1 / d;
        const double a2 = std::tanh (d * y1);
        const double y2 = s2 + g * a2 / d;
        const double a3 = std::tanh (d * y2);
        const double y3 = s3 + g * a3 / d;
        const double a4 = std::tanh (d * y3);
        const double y4 = s4 + g * a4 / d;

        const double d1 = (1.0 - a1 * a1) * g;
        const double d2 = (1.0 - a2 * a2) * g * d1;
        const double d3 = (1.0 - a3 * a3) * g * d2;
        const double d4 = (1.0 - a4 * a4) * g * d3;

        const double residual = u + k * (kInputTap * u + y1 + kStage2Tap * y2 + y3) + b * y4 - in;
        const double slope = 1.0 + k * (kInputTap + d1 + kStage2Tap * d2 + d3) + b * d4;
        u -= residual / slope;
    }

    const double w1 = g * std::tanh (d * u) / d;
    const double y1 = s1 + w1;
    const double w2 = g * std::tanh (d * y1) / d;
    const double y2 = s2 + w2;
    const double w3 = g * std::tanh (d * y2) / d;
    const double y3 = s3 + w3;
    const double w4 = g * std::tanh (d * y3) / d;
    const double y4 = s4 + w4;

    state1 = limitStage (y1 + w1);
    state2 = limitStage (y2 + w2);
    state3 = limitStage (y3 + w3);
    state4 = limitStage (y4 + w4);

    if (dryBlend > 0.0)
        return static_cast<float> (2.0 * ((in - y4) * dryBlend + y4));

    return static_cast<float> (2.0 * y4);
}

} // namespace jq04
