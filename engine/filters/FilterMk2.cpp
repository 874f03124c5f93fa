#include "filters/FilterMk2.h"

#include "dsp/FastMath.h"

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

    // The two halves of the map in octaves, so that a cutoff costs one power of two.
    const double kLowerOctaves = std::log2 (kMiddleHz / kLowestHz);
    const double kUpperOctaves = std::log2 (kTopHz / kMiddleHz);

    // The state limiter x / (1 + (|x| / knee)^exponent)^(1 / exponent), here so that the
    // per-sample process inlines it. perKnee is 1 / knee, taken once per sample.
    inline double limited (double value, double knee, double perKnee, double exponent)
    {
        if (fastmath::kLibmReference || exponent != 16.0)
            return value / std::pow (1.0 + std::pow (std::abs (value) / knee, exponent), 1.0 / exponent);

        // The sixteenth power by squaring.
        const double ratio = value * perKnee; // the sign goes with the squaring
        const double r2 = ratio * ratio;
        const double r4 = r2 * r2;
        const double r8 = r4 * r4;
        const double u = r8 * r8;

        // Below 0.71 of the knee, where a filter that does not clip spends its time, five terms
        // of the binomial series of (1 + u)^(-1/16) are exact to 2e-14 and keep four square
        // roots and a division off the chain that the next sample waits for.
        if (u <= 0x1p-8)
            return value * (1.0 + u * (-0x1p-4 + u * (17.0 / 512.0 + u * (-187.0 / 8192.0 + u * (9163.0 / 524288.0)))));

        // Above, the sixteenth root by square roots.
        return value / std::sqrt (std::sqrt (std::sqrt (std::sqrt (1.0 + u))));
    }

    // The peak error of the cents table at cutoff / sample rate, interpolated, read with a
    // clamped position.
    inline double centsAt (double ratio)
    {
        constexpr auto& table = FilterMk2::kMk2ResonanceCents;
        const double last = static_cast<double> (table.size() - 1);
        const double unclamped = (fastmath::log2 (ratio) - kCentsFirstOctave) * kCentsStepsPerOctave;
        const double pos = unclamped > 0.0 ? std::min (unclamped, last) : 0.0; // a NaN reads the first entry
        const auto i = std::min (static_cast<size_t> (pos), table.size() - 2);
        const double below = table[i];

        return below + (table[i + 1] - below) * (pos - static_cast<double> (i));
    }

    double clampCutoff (double hz, double sampleRate)
    {
        // Written so that a NaN lands on the lowest cutoff.
        return hz >= kMinCutoffHz ? std::min (kMaxCutoffOfRate * sampleRate, hz) : kMinCutoffHz;
    }
}

double FilterMk2::controlToCutoff (double control) const
{
    const double a = control < 0.0 ? 0.0 : std::min (1.0, control);

    double f = a <= 0.5 ? kLowestHz * fastmath::exp2 (kLowerOctaves * 2.0 * a)
                        : kMiddleHz * fastmath::exp2 (kUpperOctaves * 2.0 * (a - 0.5));

    if (a > 0.9)
    {
        const double q = (a - 0.9) / (1.0 - 0.9);
        f *= fastmath::exp2 (2.0 * q * q * (1.0 - resonance));
    }

    return f;
}

void FilterMk2::setCutoff (double hz)
{
    const double perRate = 1.0 / sampleRate; // ready before the cutoff is
    dryBlend = hz > kTopHz ? std::clamp (fastmath::log2 (hz * (1.0 / kTopHz)) / kDryOctaves, 0.0, 1.0) : 0.0;
    cutoff = clampCutoff (hz, sampleRate);

    // A settled cutoff gives the same tangent: only a new ratio to the rate is worth one.
    const double ratio = cutoff * perRate;
    if (ratio != tangentRatio)
    {
        tangentRatio = ratio;
        g = fastmath::tan (std::numbers::pi * ratio);
    }
}

double FilterMk2::resonanceCents (double hz) const
{
    return centsAt (hz / sampleRate);
}

void FilterMk2::setCutoffKeyed (double control, double keyFactor, double noteHz, double bendRatio, double amount)
{
    double f0 = controlToCutoff (control) * keyFactor;

    // A note or bend that is not a positive frequency ratio has no semitones to land on.
    if (amount > 0.0 && noteHz > 0.0 && bendRatio > 0.0)
    {
        // Reciprocals taken up front, so that the chain of dependent steps below multiplies
        // where it would divide.
        const double radiansPerHz = std::numbers::pi / sampleRate;
        const double hzPerRadian = sampleRate / std::numbers::pi;
        const double perRate = 1.0 / sampleRate;
        const double perNote = 1.0 / noteHz;

        const double fc = clampCutoff (f0, sampleRate);
        const double perFc = 1.0 / fc;
        const double centsAtCutoff = centsAt (fc * perRate) / 1200.0;
        const double errorAtCutoff = fastmath::exp2 (centsAtCutoff);

        const double peak = fastmath::atan (fastmath::tan (radiansPerHz * fc) * errorAtCutoff) * hzPerRadian;
        const double semitones = fastmath::round (12.0 * fastmath::log2 (peak * perNote));

        // The target moves only when the peak crosses to another semitone, or the note or bend changes.
        if (semitones != keyedTarget.semitones || noteHz != keyedTarget.noteHz
            || bendRatio != keyedTarget.bendRatio || sampleRate != keyedTarget.sampleRate)
        {
            const double target = std::min (fastmath::exp2 (semitones / 12.0) * noteHz * bendRatio,
                                             kMaxCutoffOfRate * sampleRate);
            keyedTarget = { semitones, noteHz, bendRatio, sampleRate, fastmath::tan (radiansPerHz * target) };
        }

        const double warpedTarget = keyedTarget.warped;
        const double need1 = fastmath::atan (warpedTarget / errorAtCutoff) * hzPerRadian;
        const double need2 = fastmath::atan (warpedTarget * fastmath::exp2 (-centsAt (need1 * perRate) / 1200.0)) * hzPerRadian;

        f0 *= fastmath::exp2 (fastmath::log2 (need2 * perFc) * amount);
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
    return limited (value, stageLimit, 1.0 / stageLimit, limitExponent);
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
    const double gOverD = g / d; // each stage adds g · tanh (d · x) / d
    const double perKnee = 1.0 / stageLimit;

    // Start from the solution of the loop with every stage linear.
    const double statePart = (k * kStage2Tap * g + k + k * g2 + b * g3) * s1
                           + (k * kStage2Tap + k * g + b * g2) * s2
                           + (k + b * g) * s3
                           + b * s4;
    double u = (in - statePart)
             / (1.0 + k * kInputTap + k * g + k * kStage2Tap * g2 + k * g3 + b * g3 * g);

    for (int step = 0; step < iterations; ++step)
    {
        const double a1 = fastmath::tanh (d * u);
        const double y1 = s1 + gOverD * a1;
        const double a2 = fastmath::tanh (d * y1);
        const double y2 = s2 + gOverD * a2;
        const double a3 = fastmath::tanh (d * y2);
        const double y3 = s3 + gOverD * a3;
        const double a4 = fastmath::tanh (d * y3);
        const double y4 = s4 + gOverD * a4;

        const double d1 = (1.0 - a1 * a1) * g;
        const double d2 = (1.0 - a2 * a2) * g * d1;
        const double d3 = (1.0 - a3 * a3) * g * d2;
        const double d4 = (1.0 - a4 * a4) * g * d3;

        const double residual = u + k * (kInputTap * u + y1 + kStage2Tap * y2 + y3) + b * y4 - in;
        const double slope = 1.0 + k * (kInputTap + d1 + kStage2Tap * d2 + d3) + b * d4;
        u -= residual / slope;
    }

    const double w1 = gOverD * fastmath::tanh (d * u);
    const double y1 = s1 + w1;
    const double w2 = gOverD * fastmath::tanh (d * y1);
    const double y2 = s2 + w2;
    const double w3 = gOverD * fastmath::tanh (d * y2);
    const double y3 = s3 + w3;
    const double w4 = gOverD * fastmath::tanh (d * y3);
    const double y4 = s4 + w4;

    state1 = limited (y1 + w1, stageLimit, perKnee, limitExponent);
    state2 = limited (y2 + w2, stageLimit, perKnee, limitExponent);
    state3 = limited (y3 + w3, stageLimit, perKnee, limitExponent);
    state4 = limited (y4 + w4, stageLimit, perKnee, limitExponent);

    if (dryBlend > 0.0)
        return static_cast<float> (2.0 * ((in - y4) * dryBlend + y4));

    return static_cast<float> (2.0 * y4);
}

} // namespace jq04
