#pragma once

#include "dsp/FieldList.h"
#include "dsp/Lanes.h"

namespace jq04
{

/** A free-running triangle LFO: -1 at phase 0, +1 at phase 0.5. The owner sets `increment`
    to rate / sampleRate; the phase is reset only when the owner prepares it. Lfo is one LFO;
    over lanes, one per lane. */
template <typename Real>
class BasicLfo
{
public:
    /** Advances one sample and returns the triangle value in -1..1. */
    JQ04_LANES_INLINE Real tick()
    {
        phase += increment;
        for (auto wrap = phase >= 1.0; anyOf (wrap); wrap = phase >= 1.0)
            phase = select (wrap, phase - 1.0, phase);

        // 4·phase - 1 below phase 0.5 and 3 - 4·phase from there: the smaller of the two,
        // taken without a branch (every slot ticks two of these each sample).
        return lanes::min (4.0 * phase - 1.0, 3.0 - 4.0 * phase);
    }

    Real sampleRate = 44100.0;
    Real rate = 5.0;       // Hz
    Real increment = 0.0;  // phase advance per sample
    Real phase = 0.0;      // 0..1

    /** Every field, in order, for the lanes' copies. */
    JQ04_LANES_INLINE auto fields()
    {
        return std::tie (sampleRate, rate, increment, phase);
    }
};

using Lfo = BasicLfo<double>;

static_assert (listedMemberCount<Lfo> == memberCount<Lfo>, "every member of the LFO is in its field list");

} // namespace jq04
