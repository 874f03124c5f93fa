#include "filters/FilterMk1.h"

#include "dsp/FastMath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace jq04
{

namespace
{
    constexpr double kSqrt11 = 3.3166247903554;

    constexpr double kLowestHz = 108.0;
    constexpr double kTopHz = 13076.0;
    constexpr double kDryStartHz = 9500.0;
    constexpr double kDryOctaves = 2.0; // fully dry two octaves above the start
    constexpr double kMinCutoffHz = 10.0;
    constexpr double kMaxCutoffOfRate = 0.45;

    // The map's span in octaves, so that a cutoff costs one power of two.
    const double kMapOctaves = std::log2 (kTopHz / kLowestHz);
}

double FilterMk1::controlToCutoff (double control)
{
    const double x = control < 0.0 ? 0.0 : std::min (1.0, control);
    double f = kLowestHz * fastmath::exp2 (kMapOctaves * x * std::sqrt (x));

    if (x > 0.9)
    {
        const double q = (x - 0.9) / (1.0 - 0.9);
        f *= fastmath::exp2 (2.0 * q * q);
    }

    return f;
}

void FilterMk1::setCutoff (double hz)
{
    // Written so that a NaN lands on the safe side: no dry blend, the lowest cutoff.
    dryBlend = hz > kDryStartHz ? std::clamp (fastmath::log2 (hz / kDryStartHz) / kDryOctaves, 0.0, 1.0) : 0.0;
    cutoff = hz >= kMinCutoffHz ? std::min (kMaxCutoffOfRate * sampleRate, hz) : kMinCutoffHz;

    // A settled cutoff gives the same tangent: only a new ratio to the rate is worth one.
    const double ratio = cutoff / sampleRate;
    if (ratio == tangentRatio)
        return;

    tangentRatio = ratio;
    const double g = fastmath::tan (std::numbers::pi * ratio);
    gainP = g / kSqrt11;
    gainQ = g * kSqrt11;
}

void FilterMk1::setResonance (double r)
{
    resonance = r;
    damping = (1.0 - r) * 4.0;
}

float FilterMk1::process (double input)
{
    const double x = input;
    const double p = gainP;
    const double q = gainQ;
    const double d = damping;
    const double s1 = state1;
    const double s2 = state2;

    // The loop V = x - D·y1 - y2, with y1 = s1 + P·2·tanh(V/2) and y2 = s2 + Q·2·tanh(y1/2),
    // starts from its linearised solution and takes two Newton steps.
    double v = (x - (d + q) * s1 - s2) / (1.0 + d * p + q * p);

    for (int step = 0; step < 2; ++step)
    {
        const double a = fastmath::tanh (v * 0.5);
        const double y1 = s1 + 2.0 * a * p;
        const double b = fastmath::tanh (y1 * 0.5);
        const double y2 = s2 + 2.0 * b * q;
        const double residual = v - x + d * y1 + y2;
        const double slopeA = 1.0 - a * a;
        const double slope = 1.0 + d * slopeA * p + q * (1.0 - b * b) * slopeA * p;
        v -= residual / slope;
    }

    const double w1 = 2.0 * fastmath::tanh (v * 0.5) * p;
    const double y1 = s1 + w1;
    state1 = y1 + w1;
    const double w2 = 2.0 * fastmath::tanh (y1 * 0.5) * q;
    const double y2 = s2 + w2;
    state2 = y2 + w2;

    if (dryBlend > 0.0)
        return static_cast<float> ((x - y2) * dryBlend + y2);

    return static_cast<float> (y2);
}

} // namespace jq04
