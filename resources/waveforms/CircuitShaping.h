#pragma once

#include <vector>

/*  Synthesis of single cycles as an analog oscillator and its output stage shape them.

    Each cycle starts as the ideal waveform's harmonic series and passes through the linear
    stages of the circuit, evaluated as transfer functions at every harmonic's frequency in Hz:
    RC slew of the edges, an under-damped second-order stage that overshoots, the coupling
    capacitor's high-pass that makes flat parts droop, and the band limit of the recording. Since
    the stages have fixed corners in Hz, rounding grows with pitch and droop fades with it. A small
    even-order bend of the output stage follows in the time domain.
*/
namespace waveforms
{

inline constexpr int kCycleLength = 2048;
inline constexpr int kHarmonics = kCycleLength / 2 - 1;   // highest harmonic a cycle can hold

enum class Wave
{
    triangle,
    square,
    sawtooth,
    pulse
};

// The analog stages between the core and the recorder. A corner of 0 leaves the stage out.
struct OutputStage
{
    double slewHz = 0;        // RC slew: corner of a one-pole low-pass
    double ringHz = 0;        // second-order low-pass; overshoots for ringQ above 0.707
    double ringQ = 0.707;
    double couplingHz = 0;    // coupling high-pass: droop of flat parts
    double bend = 0;          // fixed waves: even-order curvature of the output stage, per unit of peak
    double saturation = 0;    // fixed waves: gain into the output pair's soft (tanh) limit
};

struct FixedWaveModel
{
    Wave wave = Wave::sawtooth;
    double pulseWidth = 0.1;  // pulse only: fraction of the cycle spent high
    OutputStage stage;
};

// The PWM core: a sawtooth compared against a threshold. Its output is the sum of a rising-edge
// component A and a falling-edge component B, each shaped by its own edge stage and both by the
// shared output stage.
struct PwmModel
{
    OutputStage risingEdge;
    OutputStage fallingEdge;
    OutputStage output;
    double riseSlowdownPerWidth = 0;   // the rising edge's slew corner falls by this per unit of width
};

// One cycle of the fixed wave at the fundamental frequencyHz, zero mean, any scale.
std::vector<double> shapeFixedCycle (const FixedWaveModel& model, double frequencyHz);

// Components A and B of one PWM cycle at the given width, zero mean, on a common scale.
void shapePwmComponents (const PwmModel& model, double frequencyHz, double width,
                         std::vector<double>& a, std::vector<double>& b);

} // namespace waveforms
