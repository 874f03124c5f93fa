#pragma once

/*  The recorded single cycles of both oscillator models, the frequency of every cycle, the
    components of the pulse-width-modulation tables and the noise-floor loop.

    All of it is read-only data linked into the program image (generated at build time by
    resources/waveforms). Every array exists exactly once, so its address is stable for the
    life of the process: the wavetable cache uses the address of a cycle table, or of PWM
    component table A, as part of its key.

    Fixed waves: cycle n covers the key 29 + n; sample s of cycle n is element n * cycleLength + s.
    PWM: 69 cycles (key 93 is recorded twice, entries 64 and 65); sample s of cycle n at width
    column c is element (n * kNumPwmWidths + c) * cycleLength + s. A PWM cycle is
    B (phase) + A (phase + width).
*/
namespace jq04
{

inline constexpr int cycleLength = 2048;            // samples per recorded cycle, every set
inline constexpr int kNumCycles = 68;                // cycles of a fixed-wave set, keys 29..96
inline constexpr int kNumPwmCycles = 69;             // cycles of a PWM set
inline constexpr int kNumPwmWidths = 5;              // width columns of a PWM set
inline constexpr int kNoiseFloorLoopLength = 4410;   // one tenth of a second at 44.1 kHz

inline constexpr int kCycleTableSize = kNumCycles * cycleLength;
inline constexpr int kPwmTableSize = kNumPwmCycles * kNumPwmWidths * cycleLength;

extern const float kMk1TriangleFrequencies[kNumCycles];
extern const float kMk1TriangleCycles[kCycleTableSize];
extern const float kMk2TriangleFrequencies[kNumCycles];
extern const float kMk2TriangleCycles[kCycleTableSize];

extern const float kMk1SquareFrequencies[kNumCycles];
extern const float kMk1SquareCycles[kCycleTableSize];
extern const float kMk2SquareFrequencies[kNumCycles];
extern const float kMk2SquareCycles[kCycleTableSize];

extern const float kMk1SawtoothFrequencies[kNumCycles];
extern const float kMk1SawtoothCycles[kCycleTableSize];
extern const float kMk2SawtoothFrequencies[kNumCycles];
extern const float kMk2SawtoothCycles[kCycleTableSize];

extern const float kMk1PulseFrequencies[kNumCycles];
extern const float kMk1PulseCycles[kCycleTableSize];
extern const float kMk2PulseFrequencies[kNumCycles];
extern const float kMk2PulseCycles[kCycleTableSize];

extern const float kMk1PwmFrequencies[kNumPwmCycles];
extern const float kMk1PwmWidths[kNumPwmWidths];
extern const float kMk1PwmTableA[kPwmTableSize];
extern const float kMk1PwmTableB[kPwmTableSize];
extern const float kMk2PwmFrequencies[kNumPwmCycles];
extern const float kMk2PwmWidths[kNumPwmWidths];
extern const float kMk2PwmTableA[kPwmTableSize];
extern const float kMk2PwmTableB[kPwmTableSize];

extern const float noiseFloorLoop[kNoiseFloorLoopLength];

} // namespace jq04
