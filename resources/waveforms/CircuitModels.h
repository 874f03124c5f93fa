#pragma once

#include "CircuitShaping.h"

// Circuit values of the two units' oscillators and output stages. Mark I: slow op-amps, ringing
// edges on the square and sawtooth, a well-rounded triangle and a small coupling capacitor, so
// that low notes droop. Mark II: faster, cleaner edges, a larger coupling capacitor and a rounder
// sawtooth. The values keep every cycle's fundamental within the range measured on each unit.
namespace waveforms
{

// Output stages: slew Hz, ring Hz, ring Q, coupling Hz, bend, saturation.
inline const FixedWaveModel kMk1Triangle { Wave::triangle, 0, { 2000.0, 0, 0.707, 9.0, 0.015, 0.22 } };
inline const FixedWaveModel kMk2Triangle { Wave::triangle, 0, { 5600.0, 0, 0.707, 5.0, -0.01, 0.4 } };
inline const FixedWaveModel kMk1Square { Wave::square, 0, { 30000.0, 8000.0, 1.0, 19.0, 0.02, 0 } };
inline const FixedWaveModel kMk2Square { Wave::square, 0, { 24000.0, 30000.0, 0.75, 13.5, 0.01, 0 } };
inline const FixedWaveModel kMk1Sawtooth { Wave::sawtooth, 0, { 30000.0, 9000.0, 1.2, 12.0, 0.02, 0 } };
inline const FixedWaveModel kMk2Sawtooth { Wave::sawtooth, 0, { 4500.0, 0, 0.707, 12.0, -0.015, 0 } };
inline const FixedWaveModel kMk1Pulse { Wave::pulse, 0.095, { 9000.0, 0, 0.707, 15.0, 0.01, 0 } };
inline const FixedWaveModel kMk2Pulse { Wave::pulse, 0.11, { 7000.0, 0, 0.707, 12.0, 0, 0 } };

// PWM edge and output stages. The rising edge rings, the falling edge is slower, so that the two
// reach half-way at nearly the same delay.
inline const PwmModel kMk1Pwm {
    { 20000.0, 24000.0, 1.05, 0, 0, 0 },
    { 6500.0, 0, 0.707, 0, 0, 0 },
    { 0, 0, 0.707, 6.0, 0, 0 },
    0.35,
};

inline const PwmModel kMk2Pwm {
    { 30000.0, 40000.0, 0.8, 0, 0, 0 },
    { 12000.0, 0, 0.707, 0, 0, 0 },
    { 0, 0, 0.707, 3.0, 0, 0 },
    0.2,
};

} // namespace waveforms
