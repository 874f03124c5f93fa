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

/** The largest magnitude one voice reaches before its output stage, for every wave, footage,
    key, cutoff, resonance, key tracking, modulation, age and sample rate from 8 to 384 kHz.
    The sources stay within ±3.2 (the PWM at its narrowest pulse through the coupling
    high-pass, 3.12 at most over the keyboard; every other wave within ±1.32, the noise about
    ±1). A filter lifts a sine near its cutoff at most 2.42 times (the Mark I filter's High
    resonance, 1 / (2ζ·√(1 - ζ²)) at ζ = 0.211; the Mark II filter's states are held near ±0.6)
    and only compresses large signals; a narrow pulse peaks by all its harmonics at once, of
    which the resonance lifts those near the cutoff alone, so the two figures never multiply.
    The VCA, the crossfade and the volume are gains of at most 1. Measured, one voice peaks at
    5.7 (PWM, High resonance, key 122 at 16', 22.05 kHz), 5.3 at 8 kHz and under 4.8 from
    44.1 kHz up; the bound leaves a third above that. */
inline constexpr double kVoicePeak = 7.5;

/** The age saturation y - (y² - y³ / 2) · amount, an asymmetric soft saturation that grows
    with age, within ±kVoicePeak; beyond, where only a fault could take a voice, the straight
    line with its slope at the edge, so that a large value grows no faster than there instead
    of with its cube. At the largest amount (0.06) one voice stays within -23.5 and +16.8. */
template <typename Real>
JQ04_LANES_INLINE Real saturate (Real y, Real amount)
{
    // Inside, `edge` is y itself and the cubic is y's.
    const Real edge = lanes::clamp (y, -kVoicePeak, kVoicePeak);
    const Real cubic = edge - (edge * edge - 0.5 * edge * edge * edge) * amount;
    const Real slope = 1.0 - (2.0 * edge - 1.5 * edge * edge) * amount;
    return select (lanes::abs (y) > kVoicePeak, cubic + slope * (y - edge), cubic);
}

} // namespace jq04
