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

/** The largest magnitude one voice reaches before its output stage, for every wave, footage,
    key, cutoff, resonance, key tracking, modulation, age and sample rate from 8 to 384 kHz.
    Derived: the source stays within ±2.8 (the band-limited PWM's narrowest pulse near the top
    of the keyboard; every other wave within ±1.6, the noise within about ±1); a filter passes it at
    most 2.42 times (the High resonance peak of the Mark I filter, 1 / (2ζ·√(1 - ζ²)) at
    ζ = 0.211, which its tanh stages only compress; the Mark II filter's states are held near
    ±0.6); the VCA, the crossfade and the volume are gains of at most 1. 2.8 · 2.42 = 6.8, and
    the coupling high-pass and the thump shift that by a few tenths: 7.5. Measured: 5.3 with the
    filters accurate, 7.0 at 48 kHz with PWM at the top of the keyboard and a fast cutoff sweep
    through the resonance. After the age saturation (at most 0.06), one voice stays within
    -7.5 - (7.5² + 7.5³ / 2) · 0.06 = -23.5 and +16.8, less what the age high-pass takes off. */
inline constexpr double kVoicePeak = 7.5;

/** The age saturation y - (y² - y³ / 2) · amount, an asymmetric soft saturation that grows
    with age, within ±kVoicePeak; beyond, where only a fault could take a voice, the straight
    line with its slope at the edge, so that a large value grows no faster than there instead
    of with its cube. */
template <typename Real>
JQ04_LANES_INLINE Real saturate (Real y, Real amount)
{
    const Real cubic = y - (y * y - 0.5 * y * y * y) * amount;
    const auto beyond = lanes::abs (y) > kVoicePeak;
    if (! anyOf (beyond))
        return cubic;

    const Real edge = lanes::copysign (Real (kVoicePeak), y);
    const Real atEdge = edge - (edge * edge - 0.5 * edge * edge * edge) * amount;
    const Real slope = 1.0 - (2.0 * edge - 1.5 * edge * edge) * amount;
    return select (beyond, atEdge + slope * (y - edge), cubic);
}

} // namespace jq04
