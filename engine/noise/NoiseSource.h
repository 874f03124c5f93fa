#pragma once

#include "noise/Xorshift32.h"

#include <cmath>
#include <cstdint>

namespace jq04
{

/** The voice's noise: Gaussian white noise (xorshift32 and Box-Muller, with the power of
    uniform noise on -1..1), coloured by two low shelves and a high shelf whose corners and
    gains depend on the oscillator model, then scaled by a model-dependent gain. */
class NoiseSource
{
public:
    /** The next shaped sample. */
    float next()
    {
        const float x = nextGaussian();

        const float y1 = x + gain1 * lowPass (x, coeff1, state1);
        const float y2 = y1 + gain2 * lowPass (y1, coeff2, state2);
        const float y3 = y2 + gain3 * (y2 - lowPass (y2, coeff3, state3));
        return y3 * outputGain;
    }

    /** Sets the shelves and the output gain from `colourMk2` and `sampleRate`. Leaves the
        generator and the filter states alone; cheap when neither input changed since the
        last call, so the owner may call it every sample. */
    void updateColour();

    uint32_t seed = 0x1234567u;
    float cached = 0.0f;      // the sine half of the last Box-Muller pair
    bool hasCached = false;
    double sampleRate = 44100.0;
    bool colourMk2 = false;
    float outputGain = 1.0f;
    float coeff1 = 0.0f, coeff2 = 0.0f, coeff3 = 0.0f;
    float gain1 = 0.0f, gain2 = 0.0f, gain3 = 0.0f;   // 10^(dB/20) - 1
    float state1 = 0.0f, state2 = 0.0f, state3 = 0.0f;

private:
    float nextGaussian()
    {
        if (hasCached)
        {
            hasCached = false;
            return cached;
        }

        const uint32_t first = xorshift32 (seed);
        seed = xorshift32 (first);
        const double u1 = static_cast<double> (uniformFromState (first));
        const double u2 = static_cast<double> (uniformFromState (seed));

        // u1 can be exactly 1, which puts the logarithm just above 0: clamping keeps the
        // square root real there (radius 0) and changes no other value.
        constexpr double kOneOverSqrt3 = 0.57735026918962573;
        constexpr double kTwoPi = 6.283185307179586476925;
        const double radiusSquared = -2.0 * std::log ((u1 + 1.0) * 0.5 + 1.0e-12);
        const double r = std::sqrt (radiusSquared > 0.0 ? radiusSquared : 0.0) * kOneOverSqrt3;
        const double theta = (u2 + 1.0) * 0.5 * kTwoPi;

        cached = static_cast<float> (r * std::sin (theta));
        hasCached = true;
        return static_cast<float> (r * std::cos (theta));
    }

    // Trapezoidal one-pole low-pass.
    static float lowPass (float x, float c, float& s)
    {
        const float v = (x - s) * c;
        const float low = v + s;
        s = low + v;
        return low;
    }

    // The inputs of the last updateColour that computed the coefficients; a rate of 0 means
    // none has yet.
    double colouredSampleRate = 0.0;
    bool colouredMk2 = false;
};

} // namespace jq04
