#pragma once

namespace jq04
{

/** Two cascaded one-pole smoothers sharing one coefficient: softens a control's steps into an
    S-shaped glide so that filter settings never click. */
struct TwoStageSmoother
{
    /** Moves both stages one sample toward the target; returns the second stage. */
    double advance (double target, double coeff)
    {
        stage1 += (target - stage1) * coeff;
        stage2 += (stage1 - stage2) * coeff;
        return stage2;
    }

    /** Puts both stages at the value, with no glide. */
    void settle (double value)
    {
        stage1 = value;
        stage2 = value;
    }

    double stage1 = 0.0;
    double stage2 = 0.0;
};

} // namespace jq04
