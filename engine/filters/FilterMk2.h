#pragma once

#include <array>
#include <cstdint>
#include <limits>

namespace jq04
{

/** The Mark II voltage-controlled filter: a four-stage tanh ladder low-pass whose weighted
    feedback taps the input node and the first three stages besides the fourth, solved
    implicitly each sample by Newton iteration. It self-oscillates at full resonance (a tiny
    input noise starts it from silence); setCutoffKeyed pulls that resonance peak onto a
    semitone of the played note.

    A plain class: the voice writes sampleRate, clears the states and reseeds the noise on
    prepare, then sets cutoff and resonance and processes one sample at a time.
*/
class FilterMk2
{
public:
    /** Error of the resonance peak against the nominal cutoff, in cents, applied to the
        pre-warped frequency; eighth-octave steps of cutoff / sample rate from 2^-13
        (index 0) to 2^-1 (index 96). */
    static constexpr std::array<double, 97> kMk2ResonanceCents {
        -5.76,  -5.76,  -5.96,  -6.34,  -6.5,   -6.58,  -6.76,  -7.06,
        -7.2,   -7.39,  -7.45,  -7.66,  -7.88,  -8.04,  -8.22,  -8.4,
        -8.64,  -8.8,   -9,     -9.21,  -9.42,  -9.62,  -9.86,  -10.09,
        -10.26, -10.48, -10.71, -10.92, -11.14, -11.37, -11.61, -11.83,
        -12.07, -12.3,  -12.54, -12.78, -13.03, -13.28, -13.52, -13.78,
        -14.03, -14.29, -14.54, -14.81, -15.07, -15.34, -15.6,  -15.88,
        -16.15, -16.43, -16.71, -16.99, -17.27, -17.55, -17.84, -18.12,
        -18.41, -18.7,  -18.99, -19.28, -19.56, -19.84, -20.12, -20.4,
        -20.67, -20.93, -21.17, -21.41, -21.63, -21.82, -21.99, -22.13,
        -22.23, -22.28, -22.27, -22.2,  -22.05, -21.77, -21.35, -20.78,
        -20.69, -20.04, -18.74, -17.35, -15.65, -13.49, -10.82, -8.02,
        -7.75,  -7.48,  -3.8,   0.06,   3.78,   6.55,   9.05,   10.73,
        10.73
    };

    /** Maps the cutoff control (0..1 useful) to Hz: 41.21 Hz through 539.6 Hz (at 0.5) to
        6252 Hz, plus up to two octaves over the top tenth that shrink as the resonance
        rises. */
    double controlToCutoff (double control) const;

    /** Sets the cutoff in Hz; above 6252 Hz part of the output is the dry input. */
    void setCutoff (double hz);

    /** Sets the cutoff from the control and key factor, then, by amount (0..1, in
        log-frequency), moves it so that the resonance peak lands on the semitone of
        noteHz nearest to it, shifted by bendRatio. */
    void setCutoffKeyed (double control, double keyFactor, double noteHz, double bendRatio, double amount);

    /** Sets R (0..1) and the feedback weights it gives. */
    void setResonance (double r);

    float process (float input);

    /** Soft wall at ±stageLimit, nearly transparent below it. */
    double limitStage (double value) const;

    /** The peak error of kMk2ResonanceCents at a cutoff in Hz, interpolated, read with a
        clamped position. */
    double resonanceCents (double hz) const;

    double sampleRate = 44100.0;
    double cutoff = 1000.0;
    double g = 0.05;
    double dryBlend = 0.0;
    double resonance = 0.0;
    double feedback = 3.7;
    double outputFeedback = 1.0;
    double noiseLevel = 1e-4;
    uint32_t noiseSeed = 0x9e3779b9u;
    double drive = 0.5;
    double stageLimit = 0.6;
    int iterations = 2;
    double limitExponent = 16.0;
    double state1 = 0.0;
    double state2 = 0.0;
    double state3 = 0.0;
    double state4 = 0.0;

private:
    double tangentRatio = -1.0; // cutoff / sampleRate that g was computed for

    // The key tuning's last target semitone with what it depends on, and its prewarped frequency.
    struct KeyedTarget
    {
        double semitones = std::numeric_limits<double>::quiet_NaN();
        double noteHz = 0.0;
        double bendRatio = 0.0;
        double sampleRate = 0.0;
        double warped = 0.0;
    };
    KeyedTarget keyedTarget;
};

} // namespace jq04
