#pragma once

namespace jq04
{

/** One sample of the trapezoidal one-pole high-pass with coefficient g = tan (pi * fc / rate)
    and its state. Used for the coupling after the filter, the key-off thump and the age
    high-pass at the output. */
inline double tptHighPass (double input, double g, double& state)
{
    // g / (1 + g) first: it depends on the coefficient only, so the division runs ahead of
    // the input instead of waiting for it.
    const double v = (input - state) * (g / (1.0 + g));
    const double low = state + v;
    state = low + v;
    return input - low;
}

} // namespace jq04
