#pragma once

#include "dsp/Lanes.h"

namespace jq04
{

/** The voice's VCA smoothing and its key-off thump: two smoothing stages of the VCA control
    (the second only on Mark I, whose VCA responds more slowly) and the states of the two 10 Hz
    high-passes that turn a fall of the control into a low bump. */
template <typename Real>
struct BasicVcaStage
{
    Real sampleRate = 44100.0;
    Real level1 = 0.0;        // first smoothing stage of the VCA control
    Real level2 = 0.0;        // second stage: the gain actually applied
    Real coeff = 0.02;        // first stage, per sample at any rate
    Real coeffMk1 = 0.0;      // second stage on Mark I (1.5 ms)
    Real thumpCoeff = 0.0;    // tan (pi * 10 Hz / rate)
    Real thumpState1 = 0.0;
    Real thumpState2 = 0.0;
};

/** Calls visit (a's field, b's field) for every field of two VCA stages of any number types. */
template <typename A, typename B, typename Visit>
JQ04_LANES_INLINE void forEachField (BasicVcaStage<A>& a, BasicVcaStage<B>& b, Visit&& visit)
{
    visit (a.sampleRate, b.sampleRate);
    visit (a.level1, b.level1);
    visit (a.level2, b.level2);
    visit (a.coeff, b.coeff);
    visit (a.coeffMk1, b.coeffMk1);
    visit (a.thumpCoeff, b.thumpCoeff);
    visit (a.thumpState1, b.thumpState1);
    visit (a.thumpState2, b.thumpState2);
}

using VcaStage = BasicVcaStage<double>;

} // namespace jq04
