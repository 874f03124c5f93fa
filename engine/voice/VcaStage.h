#pragma once

#include "dsp/FieldList.h"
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

    /** Every field, in order, for the lanes' copies. */
    JQ04_LANES_INLINE auto fields()
    {
        return std::tie (sampleRate, level1, level2, coeff, coeffMk1, thumpCoeff, thumpState1,
                         thumpState2);
    }
};

using VcaStage = BasicVcaStage<double>;

static_assert (listedMemberCount<VcaStage> == memberCount<VcaStage>, "every member of the VCA stage is in its field list");

} // namespace jq04
