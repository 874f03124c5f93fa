#pragma once

#include "dsp/Lanes.h"

namespace jq04
{

/** One sample of the trapezoidal one-pole high-pass with coefficient g = tan (pi * fc / rate)
    and its state. Used for the coupling after the filter, the key-off thump and the age
    high-pass at the output. */
template <typename Real>
JQ04_LANES_INLINE Real tptHighPass (Real input, Real g, Real& state)
{
    // g / (1 + g) first: it depends on the coefficient only, so the division runs ahead of
    // the input instead of waiting for it.
    const Real v = (input - state) * (g / (1.0 + g));
    const Real low = state + v;
    state = low + v;
    return input - low;
}

} // namespace jq04
