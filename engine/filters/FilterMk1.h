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

    One step per sample is accurate while the cutoff stays below a fifth of the rate (about a
    third at Low resonance). Beyond, the integrators' gains grow so large (g reaches 6.3 at 0.45
    of the rate) that a strong input near the cutoff throws the loop at High resonance into a
    large, chaotic oscillation that the tanh stages cannot pull back. There the filter takes two
    or three sub-steps per sample, none longer than the accurate region allows, with the input
    moving in a straight line from the last sample to this one. Near a boundary between two
    numbers of sub-steps the first one shrinks to nothing as the cutoff falls to it, so that the
    filter passes from one number to the next without a jump.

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

    /** Sets the cutoff in Hz; above 9500 Hz part of the output is the dry input. The number
        of sub-steps follows from the cutoff and the resonance set before. */
    JQ04_LANES_INLINE void setCutoff (Real hz);

    /** Sets the smoothed resonance (0..0.65) and the damping it gives. */
    JQ04_LANES_INLINE void setResonance (Real r);

    JQ04_LANES_INLINE FloatOf<Real> process (Real input);

    /** Clears what the filter remembers of the signal: the states, and the integrators' last
        inputs and the last input sample that a change of sub-steps works from. */
    void clearStates();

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

    // The sub-steps per sample (1 in the accurate region); the integrators' gains of the first
    // sub-step and of the others, and where in the sample the first one ends.
    Real steps = 1.0;
    Real firstGainP = 0.05;
    Real firstGainQ = 0.5;
    Real stepGainP = 0.05;
    Real stepGainQ = 0.5;
    Real firstEnd = 1.0;

    // The integrators' inputs 2·tanh (V/2) and 2·tanh (y1/2) of the last (sub-)step, and the
    // last input sample.
    Real drive1 = 0.0;
    Real drive2 = 0.0;
    Real lastInput = 0.0;

    /** Every field, in order, for the lanes' copies. */
    JQ04_LANES_INLINE auto fields()
    {
        return std::tie (dryBlend, sampleRate, cutoff, gainP, gainQ, resonance, damping, state1,
                         state2, tangentRatio, steps, firstGainP, firstGainQ, stepGainP, stepGainQ,
                         firstEnd, drive1, drive2, lastInput);
    }

private:
    /** The rest of setCutoff where some lane is outside the accurate region or was until now:
        the gains where the ratio `changed`, and the sub-steps. Cold, so that the code of the
        accurate region keeps its short path. */
    [[gnu::cold]] JQ04_LANES_INLINE void setSteps (Real ratio, MaskOf<Real> changed, MaskOf<Real> stepped);

    /** One sample of the lanes in sub-steps (and of those at one step among them): y2. */
    [[gnu::cold]] JQ04_LANES_INLINE Real processSubSteps (Real x);

    /** Each state holds its integrator's output plus the last drive times the gain of the step
        that made it: in the lanes of `which`, weighs that part again with the gain of the step
        to come. */
    JQ04_LANES_INLINE void reweigh (MaskOf<Real> which, Real fromP, Real fromQ, Real toP, Real toQ);

    /** One step of the loop at the integrators' gains p and q, from states s1 and s2: advances
        the states and the drives, returns the second integrator's output y2. */
    JQ04_LANES_INLINE static Real solveStep (Real x, Real p, Real q, Real d, Real& s1, Real& s2, Real& u1, Real& u2);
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

    // Up to this cutoff / rate one step per sample keeps the filter's peaks within a fifth of
    // what the same filter gives at four times the rate (at High resonance a quarter above it
    // already at 0.21, up to thirty times at 0.45); up to kAccurateRatioLow at a resonance up
    // to kAccurateResonance. Beyond, the loop runs in sub-steps of at most that ratio to their
    // own rate.
    inline constexpr double kAccurateRatio = 0.2;
    inline constexpr double kAccurateRatioLow = 0.36;
    inline constexpr double kAccurateResonance = 0.1;
    inline constexpr int kMaxSteps = 3;
    inline constexpr double kFirstStepGrowth = 4.0;
    static_assert (kMaxSteps * kAccurateRatio >= kMaxCutoffOfRate, "every cutoff finds its number of sub-steps");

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

    // Sub-steps where the filter is outside its accurate region, or was until now; below a
    // fifth of the rate it is inside at either resonance.
    const auto stepped = steps > 1.0;
    if (anyOf (stepped || ratio > kAccurateRatio))
    {
        setSteps (ratio, changed, stepped);
        return;
    }

    if (! anyOf (changed))
        return;

    tangentRatio = select (changed, ratio, tangentRatio);
    const Real g = fastmath::tan (std::numbers::pi * ratio);
    gainP = select (changed, g / kSqrt11, gainP);
    gainQ = select (changed, g * kSqrt11, gainQ);
}

template <typename Real>
void BasicFilterMk1<Real>::setSteps (Real ratio, MaskOf<Real> changed, MaskOf<Real> stepped)
{
    using namespace filter_mk1;

    Real p = gainP;
    Real q = gainQ;
    if (anyOf (changed))
    {
        tangentRatio = select (changed, ratio, tangentRatio);
        const Real g = fastmath::tan (std::numbers::pi * ratio);
        p = select (changed, g / kSqrt11, gainP);
        q = select (changed, g * kSqrt11, gainQ);
    }

    const Real edge = select (resonance > kAccurateResonance, Real (kAccurateRatio), Real (kAccurateRatioLow));
    const auto over = ratio > edge;
    const auto moving = over || stepped;

    // The fewest sub-steps of at most `edge` each, of equal length but near a boundary, where
    // the first grows from nothing (kFirstStepGrowth times as fast as the cutoff / rate passes
    // it) and the others share the rest.
    Real newSteps = 1.0;
    for (int m = 1; m < kMaxSteps; ++m)
        newSteps = select (over && ratio > m * edge, Real (m + 1.0), newSteps);

    const Real others = select (newSteps > 1.0, newSteps - 1.0, Real (1.0));
    const Real firstRatio = lanes::min (ratio / newSteps, kFirstStepGrowth * (ratio - (newSteps - 1.0) * edge));
    const Real firstG = fastmath::tan (std::numbers::pi * firstRatio);
    const Real stepG = fastmath::tan (std::numbers::pi * (ratio - firstRatio) / others);
    const Real newStepP = select (over, stepG / kSqrt11, p);
    const Real newStepQ = select (over, stepG * kSqrt11, q);

    // Between samples the states are those of the last sub-step.
    reweigh (moving, select (stepped, stepGainP, gainP), select (stepped, stepGainQ, gainQ), newStepP, newStepQ);

    steps = select (moving, newSteps, steps);
    firstGainP = select (moving, firstG / kSqrt11, firstGainP);
    firstGainQ = select (moving, firstG * kSqrt11, firstGainQ);
    stepGainP = select (moving, newStepP, stepGainP);
    stepGainQ = select (moving, newStepQ, stepGainQ);
    firstEnd = select (moving, firstRatio / ratio, firstEnd);
    gainP = p;
    gainQ = q;
}

template <typename Real>
JQ04_LANES_INLINE void BasicFilterMk1<Real>::reweigh (MaskOf<Real> which, Real fromP, Real fromQ, Real toP, Real toQ)
{
    state1 = select (which, state1 + (toP - fromP) * drive1, state1);
    state2 = select (which, state2 + (toQ - fromQ) * drive2, state2);
}

template <typename Real>
void BasicFilterMk1<Real>::setResonance (Real r)
{
    resonance = r;
    damping = (1.0 - r) * 4.0;
}

template <typename Real>
JQ04_LANES_INLINE Real BasicFilterMk1<Real>::solveStep (Real x, Real p, Real q, Real d, Real& s1, Real& s2, Real& u1, Real& u2)
{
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

    u1 = 2.0 * fastmath::tanh (v * 0.5);
    const Real w1 = u1 * p;
    const Real y1 = s1 + w1;
    s1 = y1 + w1;
    u2 = 2.0 * fastmath::tanh (y1 * 0.5);
    const Real w2 = u2 * q;
    const Real y2 = s2 + w2;
    s2 = y2 + w2;
    return y2;
}

template <typename Real>
FloatOf<Real> BasicFilterMk1<Real>::process (Real input)
{
    const Real x = input;
    const Real y2 = anyOf (steps > 1.0) ? processSubSteps (x) : solveStep (x, gainP, gainQ, damping, state1, state2, drive1, drive2);

    lastInput = x;
    return toFloat (select (dryBlend > 0.0, (x - y2) * dryBlend + y2, y2));
}

template <typename Real>
Real BasicFilterMk1<Real>::processSubSteps (Real x)
{
    // Lanes at one step take the first sub-step alone, over the whole sample: the same step as
    // one step per sample.
    const Real d = damping;
    const auto stepped = steps > 1.0;
    const Real from = lastInput;
    reweigh (stepped, stepGainP, stepGainQ, firstGainP, firstGainQ);
    Real y2 = solveStep (select (stepped, from + (x - from) * firstEnd, x), select (stepped, firstGainP, gainP),
                         select (stepped, firstGainQ, gainQ), d, state1, state2, drive1, drive2);
    reweigh (stepped, firstGainP, firstGainQ, stepGainP, stepGainQ);

    const Real span = (1.0 - firstEnd) / select (stepped, steps - 1.0, Real (1.0));
    for (int k = 2; k <= filter_mk1::kMaxSteps; ++k)
    {
        const Real at = Real (static_cast<double> (k));
        const auto active = at <= steps;
        if (! anyOf (active))
            break;

        const Real stepInput = select (at == steps, x, from + (x - from) * (firstEnd + (at - 1.0) * span));
        Real s1 = state1, s2 = state2, u1 = drive1, u2 = drive2;
        const Real out = solveStep (stepInput, stepGainP, stepGainQ, d, s1, s2, u1, u2);
        state1 = select (active, s1, state1);
        state2 = select (active, s2, state2);
        drive1 = select (active, u1, drive1);
        drive2 = select (active, u2, drive2);
        y2 = select (active, out, y2);
    }

    return y2;
}

template <typename Real>
void BasicFilterMk1<Real>::clearStates()
{
    state1 = 0.0;
    state2 = 0.0;
    drive1 = 0.0;
    drive2 = 0.0;
    lastInput = 0.0;
}

} // namespace jq04
