#pragma once

#include "oscillators/SpurGenerator.h"
#include "oscillators/WavetableOsc.h"
#include "oscillators/WavetablePwm.h"
#include "oscillators/WavetableTriangle.h"

namespace jq04
{

/** The oscillator section of one voice: the phase, frequency, glide and pulse width shared by
    all waves, the five wavetable oscillators bound to the recorded data of the bank's model, and
    the spur generators the fixed waves and the PWM borrow. The voice advances it sample by
    sample through these members; only the chosen wave sounds.

    The oscillators point at the bank's own generators, so a bank is neither copied nor moved.
*/
class OscillatorBank
{
public:
    OscillatorBank() = default;
    OscillatorBank (const OscillatorBank&) = delete;
    OscillatorBank& operator= (const OscillatorBank&) = delete;

    /** Binds the square, sawtooth, pulse and PWM to the data and spur profiles of `model` at
        the rate. The triangle, the phase, the frequencies and the PWM latch are left alone. */
    void prepare (double rate);

    /** The spur generator the wave of waveIndex sounds with (0 triangle ... 4 PWM); null for
        none. */
    SpurGenerator* spursOf (int wave);

    double sampleRate = 44100.0;
    bool model = false;            // false Mark I, true Mark II
    double phase = 0.0;            // in cycles, 0 <= phase < 1
    double frequency = 110.0;      // current (glided) frequency, Hz
    double targetFrequency = 110.0;
    double glideTime = 0.0;        // seconds
    double glideCoeff = 1.0;       // per sample; 1 means no glide
    double pulseWidth = 0.5;       // of the PWM, a fraction of a cycle
    int waveIndex = 1;             // 0 triangle, 1 sawtooth, 2 square, 3 pulse, 4 PWM

    WavetableTriangle triangle;
    WavetableOsc square;
    WavetableOsc sawtooth;
    WavetableOsc pulse;
    WavetablePwm pwm;

    SpurGenerator squareSpurs;
    SpurGenerator sawtoothSpurs;
    SpurGenerator pulseSpurs;      // also the PWM's in Mark II
    SpurGenerator pwmSpurs;        // the PWM's in Mark I
};

} // namespace jq04
