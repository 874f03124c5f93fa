#pragma once

#include "dsp/Lanes.h"

namespace jq04
{

/** Two cascaded one-pole smoothers sharing one coefficient: softens a control's steps into an
    S-shaped glide so that filter settings never click. */
template <typename Real>
struct BasicTwoStageSmoother
{
    /** Moves both stages one sample toward the target; returns the second stage. */
    JQ04_LANES_INLINE Real advance (Real target, Real coeff)
    {
        stage1 += (target - stage1) * coeff;
        stage2 += (stage1 - stage2) * coeff;
        return stage2;
    }

    /** Puts both stages at the value, with no glide. */
    void settle (Real value)
    {
        stage1 = value;
        stage2 = value;
    }

    Real stage1 = 0.0;
    Real stage2 = 0.0;
};

/** Calls visit (a's field, b's field) for both stages of two smoothers of any number types. */
template <typename A, typename B, typename Visit>
JQ04_LANES_INLINE void forEachField (BasicTwoStageSmoother<A>& a, BasicTwoStageSmoother<B>& b, Visit&& visit)
{
    visit (a.stage1, b.stage1);
    visit (a.stage2, b.stage2);
}

using TwoStageSmoother = BasicTwoStageSmoother<double>;

} // namespace jq04
