#include "modulation/AgeDrift.h"

#include <cmath>
#include <random>

namespace jq04
{

namespace
{
constexpr double kTwoPi = 6.283185307179586476925;
constexpr double kWalk1Hz = 0.05;
constexpr double kWalk2Hz = 0.08;
constexpr double kWalk3Hz = 0.2;

double walkCoefficient (double cornerHz, double sampleRate)
{
    return 1.0 - std::exp (-kTwoPi * cornerHz / sampleRate);
}

// Scales a one-pole low-pass of uniform noise back to the variance of the noise itself.
double walkNormaliser (double coefficient)
{
    return std::sqrt ((2.0 - coefficient) / coefficient);
}
} // namespace

template <typename Real>
void BasicAgeDrift<Real>::seedFromRandomSource()
{
    std::random_device source;

    // The address tells apart drifts seeded at the same moment from a weak source.
    const auto address = static_cast<uint32_t> (reinterpret_cast<uintptr_t> (this));
    uint32_t a = static_cast<uint32_t> (source()) ^ address ^ 0x9e3779b9u;
    if (a == 0)
        a = 1;

    const auto walkSeed = static_cast<uint32_t> (source());
    seed3 = walkSeed == 0 ? 0xBADF00Du : walkSeed;
    seeded = true;

    offset = static_cast<double> (uniformFromState (xorshift32 (a)));
}

template <typename Real>
void BasicAgeDrift<Real>::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;

    if (! seeded)
        seedFromRandomSource();

    coeff1 = walkCoefficient (kWalk1Hz, sampleRate);
    coeff2 = walkCoefficient (kWalk2Hz, sampleRate);
    coeff3 = walkCoefficient (kWalk3Hz, sampleRate);

    loopStep = 44100.0 / sampleRate;
    loopPosition = 0.0;

    norm1 = walkNormaliser (coeff1);
    norm2 = walkNormaliser (coeff2);
    norm3 = walkNormaliser (coeff3);
}

template class BasicAgeDrift<double>;

} // namespace jq04
