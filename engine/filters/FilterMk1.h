#pragma once

namespace jq04
{

/** The Mark I voltage-controlled filter: a two-pole low-pass of two tanh trapezoidal
    integrators of unequal gain (a factor of 11 apart, geometric mean g) in a loop with
    damping, solved implicitly each sample by two Newton steps. Its two resonance settings
    never make it self-oscillate.

    A plain class: the voice writes sampleRate and clears the states on prepare, then sets
    resonance and cutoff and processes one sample at a time.
*/
class FilterMk1
{
public:
    /** Maps the cutoff control (0..1 useful) to Hz: 108 Hz to 13076 Hz, exponential in
        control^1.5, plus up to two octaves over the top tenth that setCutoff turns into a
        blend toward the dry input. */
    static double controlToCutoff (double control);

    /** Sets the cutoff in Hz; above 9500 Hz part of the output is the dry input. */
    void setCutoff (double hz);

    /** Sets the smoothed resonance (0..0.65) and the damping it gives. */
    void setResonance (double r);

    float process (double input);

    double dryBlend = 0.0;
    double sampleRate = 44100.0;
    double cutoff = 1000.0;
    double gainP = 0.05;
    double gainQ = 0.5;
    double resonance = 0.0;
    double damping = 4.0;
    double state1 = 0.0;
    double state2 = 0.0;

private:
    double tangentRatio = -1.0; // cutoff / sampleRate that gainP and gainQ were computed for
};

} // namespace jq04
