#pragma once

#include "dsp/FastMath.h"
#include "dsp/FieldList.h"
#include "dsp/Lanes.h"

#include <cmath>
#include <numbers>

namespace jq04
{

/** The Mark I voltage-controlled filter: a two-pole low-pass of two tanh trapezoidal
    integrators of unequal gain (a factor of 11 apart, geometric mean g) in a loop with
    damping, solved implicitly each sample by two Newton steps. Its two resonance settings
    never make it self-oscillate.

    A plain class over its number type (FilterMk1 is one filter; with lanes, one filter per
    lane): the voice writes sampleRate and clears the states on prepare, then sets resonance
    and cutoff and processes one sample at a time.
*/
template <typename Real>
class BasicFilterMk1
{
public:
    /** Maps the cutoff control (0..1 useful) to Hz: 108 Hz to 13076 Hz, exponential in
        control^1.5, plus up to two octaves over the top tenth that setCutoff turns into a
        blend toward the dry input. */
    JQ04_LANES_INLINE static Real controlToCutoff (Real control);

    /** Sets the cutoff in Hz; above 9500 Hz part of the output is the dry input. */
    JQ04_LANES_INLINE void setCutoff (Real hz);

    /** Sets the smoothed resonance (0..0.65) and the damping it gives. */
    JQ04_LANES_INLINE void setResonance (Real r);

    JQ04_LANES_INLINE FloatOf<Real> process (Real input);

    Real dryBlend = 0.0;
    Real sampleRate = 44100.0;
    Real cutoff = 1000.0;
    Real gainP = 0.05;
    Real gainQ = 0.5;
    Real resonance = 0.0;
    Real damping = 4.0;
    Real state1 = 0.0;
    Real state2 = 0.0;

    // cutoff / sampleRate that gainP and gainQ were computed for; public for the lanes' copies.
    Real tangentRatio = -1.0;

    /** Every field, in order, for the lanes' copies. */
    JQ04_LANES_INLINE auto fields()
    {
        return std::tie (dryBlend, sampleRate, cutoff, gainP, gainQ, resonance, damping, state1,
                         state2, tangentRatio);
    }
};

// The per-voice filter is compiled once, in its own translation unit.
extern template class BasicFilterMk1<double>;
using FilterMk1 = BasicFilterMk1<double>;

static_assert (listedMemberCount<FilterMk1> == memberCount<FilterMk1>, "every member of the filter is in its field list");

namespace filter_mk1
{
    inline constexpr double kSqrt11 = 3.3166247903554;

    inline constexpr double kLowestHz = 108.0;
    inline constexpr double kTopHz = 13076.0;
    inline constexpr double kDryStartHz = 9500.0;
    inline constexpr double kDryOctaves = 2.0; // fully dry two octaves above the start
    inline constexpr double kMinCutoffHz = 10.0;
    inline constexpr double kMaxCutoffOfRate = 0.45;

    // The map's span in octaves, so that a cutoff costs one power of two.
    inline const double kMapOctaves = std::log2 (kTopHz / kLowestHz);
} // namespace filter_mk1

template <typename Real>
Real BasicFilterMk1<Real>::controlToCutoff (Real control)
{
    using namespace filter_mk1;
    const Real x = select (control < 0.0, Real (0.0), lanes::min (1.0, control));
    Real f = kLowestHz * fastmath::exp2 (kMapOctaves * x * lanes::sqrt (x));

    const auto top = x > 0.9;
    if (anyOf (top))
    {
        const Real q = (x - 0.9) / (1.0 - 0.9);
        f = select (top, f * fastmath::exp2 (2.0 * q * q), f);
    }

    return f;
}

template <typename Real>
void BasicFilterMk1<Real>::setCutoff (Real hz)
{
    using namespace filter_mk1;

    // Written so that a NaN lands on the safe side: no dry blend, the lowest cutoff.
    const auto dry = hz > kDryStartHz;
    Real blend = 0.0;
    if (anyOf (dry))
        blend = select (dry, lanes::clamp (fastmath::log2 (hz / kDryStartHz) / kDryOctaves, 0.0, 1.0), blend);
    dryBlend = blend;
    cutoff = select (hz >= kMinCutoffHz, lanes::min (kMaxCutoffOfRate * sampleRate, hz), Real (kMinCutoffHz));

    // A settled cutoff gives the same tangent: only a new ratio to the rate is worth one.
    const Real ratio = cutoff / sampleRate;
    const auto changed = ratio != tangentRatio;
    if (! anyOf (changed))
        return;

    tangentRatio = select (changed, ratio, tangentRatio);
    const Real g = fastmath::tan (std::numbers::pi * ratio);
    gainP = select (changed, g / kSqrt11, gainP);
    gainQ = select (changed, g * kSqrt11, gainQ);
}

template <typename Real>
void BasicFilterMk1<Real>::setResonance (Real r)
{
    resonance = r;
    damping = (1.0 - r) * 4.0;
}

template <typename Real>
FloatOf<Real> BasicFilterMk1<Real>::process (Real input)
{
    const Real x = input;
    const Real p = gainP;
    const Real q = gainQ;
    const Real d = damping;
    const Real s1 = state1;
    const Real s2 = state2;

    // The loop V = x - D·y1 - y2, with y1 = s1 + P·2·tanh(V/2) and y2 = s2 + Q·2·tanh(y1/2),
    // starts from its linearised solution and takes two Newton steps.
    Real v = (x - (d + q) * s1 - s2) / (1.0 + d * p + q * p);

    for (int step = 0; step < 2; ++step)
    {
        const Real a = fastmath::tanh (v * 0.5);
        const Real y1 = s1 + 2.0 * a * p;
        const Real b = fastmath::tanh (y1 * 0.5);
        const Real y2 = s2 + 2.0 * b * q;
        const Real residual = v - x + d * y1 + y2;
        const Real slopeA = 1.0 - a * a;
        const Real slope = 1.0 + d * slopeA * p + q * (1.0 - b * b) * slopeA * p;
        v -= residual / slope;
    }

    const Real w1 = 2.0 * fastmath::tanh (v * 0.5) * p;
    const Real y1 = s1 + w1;
    state1 = y1 + w1;
    const Real w2 = 2.0 * fastmath::tanh (y1 * 0.5) * q;
    const Real y2 = s2 + w2;
    state2 = y2 + w2;

    return toFloat (select (dryBlend > 0.0, (x - y2) * dryBlend + y2, y2));
}

} // namespace jq04
