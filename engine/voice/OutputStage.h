#pragma once

#include "dsp/FieldList.h"
#include "dsp/Lanes.h"

namespace jq04
{

/** The end of the voice: the volume, the soft saturation that grows with age and the age
    high-pass (0.72 Hz when new, 155 Hz when fully aged). */
template <typename Real>
struct BasicOutputStage
{
    Real sampleRate = 44100.0;
    Real gain = 0.8;           // the volume
    Real saturation = 0.0;
    Real highPassHz = 0.72;
    Real highPassCoeff = 0.0;  // tan (pi * highPassHz / rate)
    Real highPassState = 0.0;

    /** Every field, in order, for the lanes' copies. */
    JQ04_LANES_INLINE auto fields()
    {
        return std::tie (sampleRate, gain, saturation, highPassHz, highPassCoeff, highPassState);
    }
};

using OutputStage = BasicOutputStage<double>;

static_assert (listedMemberCount<OutputStage> == memberCount<OutputStage>, "every member of the output stage is in its field list");

} // namespace jq04
