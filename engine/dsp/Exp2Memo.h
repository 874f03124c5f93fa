#pragma once

#include "dsp/FastMath.h"
#include "dsp/FieldList.h"

#include <limits>

namespace jq04
{

/** 2^x remembered for its last argument. The voice asks for a few powers per sample whose
    arguments change only with the key, the bend or the block's settings; this keeps them off
    the per-sample path without a second place that must know when they change. A NaN argument
    is never equal to itself, so it is simply computed again each time. Over lanes, each lane
    remembers its own; a new argument in any lane computes them all again, to the same values. */
template <typename Real>
class BasicExp2Memo
{
public:
    JQ04_LANES_INLINE Real operator() (Real x)
    {
        const auto changed = x != argument;
        if (anyOf (changed))
        {
            argument = select (changed, x, argument);
            value = select (changed, fastmath::exp2 (x), value);
        }
        return value;
    }

    // Public for the lanes' copies.
    Real argument = std::numeric_limits<double>::quiet_NaN();
    Real value = std::numeric_limits<double>::quiet_NaN();

    /** Every field, in order, for the lanes' copies. */
    JQ04_LANES_INLINE auto fields()
    {
        return std::tie (argument, value);
    }
};

using Exp2Memo = BasicExp2Memo<double>;

static_assert (listedMemberCount<Exp2Memo> == memberCount<Exp2Memo>, "every member of the memo is in its field list");

} // namespace jq04
