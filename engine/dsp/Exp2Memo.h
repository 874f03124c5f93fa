#pragma once

#include "dsp/FastMath.h"

#include <limits>

namespace jq04
{

/** 2^x remembered for its last argument. The voice asks for a few powers per sample whose
    arguments change only with the key, the bend or the block's settings; this keeps them off
    the per-sample path without a second place that must know when they change. A NaN argument
    is never equal to itself, so it is simply computed again each time. */
class Exp2Memo
{
public:
    double operator() (double x)
    {
        if (x != argument)
        {
            argument = x;
            value = fastmath::exp2 (x);
        }
        return value;
    }

private:
    double argument = std::numeric_limits<double>::quiet_NaN();
    double value = std::numeric_limits<double>::quiet_NaN();
};

} // namespace jq04
