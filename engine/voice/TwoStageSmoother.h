#pragma once

#include "dsp/FieldList.h"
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

    /** Every field, in order, for the lanes' copies. */
    JQ04_LANES_INLINE auto fields()
    {
        return std::tie (stage1, stage2);
    }
};

using TwoStageSmoother = BasicTwoStageSmoother<double>;

static_assert (listedMemberCount<TwoStageSmoother> == memberCount<TwoStageSmoother>, "every member of the smoother is in its field list");

} // namespace jq04
