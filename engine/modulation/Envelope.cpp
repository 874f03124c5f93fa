#include "modulation/Envelope.h"

#include <cmath>

namespace jq04
{

namespace
{
// A time of zero or less completes its segment in one sample.
double segmentCoefficient (double seconds, double sampleRate)
{
    return seconds <= 0.0 ? 1.0 : 1.0 - std::exp (-1.0 / (seconds * sampleRate));
}
} // namespace

template <typename Real>
void BasicEnvelope<Real>::updateCoefficients()
{
    attackCoeff = segmentCoefficient (attack, sampleRate);
    decayCoeff = segmentCoefficient (decay, sampleRate);
    releaseCoeff = segmentCoefficient (release, sampleRate);
}

template class BasicEnvelope<double>;

} // namespace jq04
