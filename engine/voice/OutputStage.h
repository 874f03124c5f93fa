#pragma once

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
};

/** Calls visit (a's field, b's field) for every field of two output stages of any number types. */
template <typename A, typename B, typename Visit>
JQ04_LANES_INLINE void forEachField (BasicOutputStage<A>& a, BasicOutputStage<B>& b, Visit&& visit)
{
    visit (a.sampleRate, b.sampleRate);
    visit (a.gain, b.gain);
    visit (a.saturation, b.saturation);
    visit (a.highPassHz, b.highPassHz);
    visit (a.highPassCoeff, b.highPassCoeff);
    visit (a.highPassState, b.highPassState);
}

using OutputStage = BasicOutputStage<double>;

} // namespace jq04
