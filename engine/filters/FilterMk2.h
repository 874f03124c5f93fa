#pragma once

#include "dsp/FastMath.h"
#include "dsp/FieldList.h"
#include "dsp/Lanes.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

namespace jq04
{

namespace filter_mk2
{
    /** Error of the resonance peak against the nominal cutoff, in cents, applied to the
        pre-warped frequency; eighth-octave steps of cutoff / sample rate from 2^-13
        (index 0) to 2^-1 (index 96). */
    inline constexpr std::array<double, 97> kResonanceCents {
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
} // namespace filter_mk2

/** The Mark II voltage-controlled filter: a four-stage tanh ladder low-pass whose weighted
    feedback taps the input node and the first three stages besides the fourth, solved
    implicitly each sample by Newton iteration. It self-oscillates at full resonance (a tiny
    input noise starts it from silence); setCutoffKeyed pulls that resonance peak onto a
    semitone of the played note.

    A plain class over its number type (FilterMk2 is one filter; with lanes, one filter per
    lane): the voice writes sampleRate, clears the states and reseeds the noise on prepare,
    then sets cutoff and resonance and processes one sample at a time.
*/
template <typename Real>
class BasicFilterMk2
{
public:
    static constexpr const std::array<double, 97>& kMk2ResonanceCents = filter_mk2::kResonanceCents;

    /** Maps the cutoff control (0..1 useful) to Hz: 41.21 Hz through 539.6 Hz (at 0.5) to
        6252 Hz, plus up to two octaves over the top tenth that shrink as the resonance
        rises. */
    inline Real controlToCutoff (Real control) const;

    /** Sets the cutoff in Hz; above 6252 Hz part of the output is the dry input. */
    JQ04_LANES_INLINE void setCutoff (Real hz);

    /** Sets the cutoff from the control and key factor, then, by amount (0..1, in
        log-frequency), moves it so that the resonance peak lands on the semitone of
        noteHz nearest to it, shifted by bendRatio.
        Not forced inline, nor are the helpers it runs (controlToCutoff, resonanceCents and
        filter_mk2's clampCutoff and centsAt): forced into a voice's sample one voice at a time
        it made a Mark II voice 5 % slower, and forced into it they made it 3 % slower on its own.
        The lane kernels still flatten them in, and the build checks that. */
    inline void setCutoffKeyed (Real control, Real keyFactor, Real noteHz, Real bendRatio, Real amount);

    /** Sets R (0..1) and the feedback weights it gives. */
    JQ04_LANES_INLINE void setResonance (Real r);

    JQ04_LANES_INLINE FloatOf<Real> process (FloatOf<Real> input);

    /** Soft wall at ±stageLimit, nearly transparent below it. */
    JQ04_LANES_INLINE Real limitStage (Real value) const;

    /** The peak error of kMk2ResonanceCents at a cutoff in Hz, interpolated, read with a
        clamped position. */
    inline Real resonanceCents (Real hz) const;

    Real sampleRate = 44100.0;
    Real cutoff = 1000.0;
    Real g = 0.05;
    Real dryBlend = 0.0;
    Real resonance = 0.0;
    Real feedback = 3.7;
    Real outputFeedback = 1.0;
    Real noiseLevel = 1e-4;
    WordOf<Real> noiseSeed = 0x9e3779b9u;
    Real drive = 0.5;
    Real stageLimit = 0.6;
    int iterations = 2;
    Real limitExponent = 16.0;
    Real state1 = 0.0;
    Real state2 = 0.0;
    Real state3 = 0.0;
    Real state4 = 0.0;

    // What setCutoff and setCutoffKeyed remember; public for the lanes' copies.
    Real tangentRatio = -1.0; // cutoff / sampleRate that g was computed for

    // The key tuning's last target semitone with what it depends on, and its prewarped frequency.
    struct KeyedTarget
    {
        Real semitones = std::numeric_limits<double>::quiet_NaN();
        Real noteHz = 0.0;
        Real bendRatio = 0.0;
        Real sampleRate = 0.0;
        Real warped = 0.0;

        JQ04_LANES_INLINE auto fields() { return std::tie (semitones, noteHz, bendRatio, sampleRate, warped); }
    };
    KeyedTarget keyedTarget;

    /** Every field, in order, for the lanes' copies. */
    JQ04_LANES_INLINE auto fields()
    {
        return std::tie (sampleRate, cutoff, g, dryBlend, resonance, feedback, outputFeedback,
                         noiseLevel, noiseSeed, drive, stageLimit, iterations, limitExponent,
                         state1, state2, state3, state4, tangentRatio, keyedTarget);
    }
};

// The per-voice filter is compiled once, in its own translation unit.
extern template class BasicFilterMk2<double>;
using FilterMk2 = BasicFilterMk2<double>;

static_assert (listedMemberCount<FilterMk2> == memberCount<FilterMk2>, "every member of the filter is in its field list");
static_assert (listedMemberCount<FilterMk2::KeyedTarget> == memberCount<FilterMk2::KeyedTarget>,
               "every member of the key tuning's target is in its field list");

namespace filter_mk2
{
    inline constexpr double kLowestHz = 41.21;
    inline constexpr double kMiddleHz = 539.6;
    inline constexpr double kTopHz = 6252.0;
    inline constexpr double kDryOctaves = 2.0; // fully dry two octaves above the top of the map
    inline constexpr double kMinCutoffHz = 10.0;
    inline constexpr double kMaxCutoffOfRate = 0.45;

    inline constexpr double kFeedbackAtZero = 3.7;
    inline constexpr double kFeedbackAtOne = 4.017;

    // Feedback weights of the input node and the second stage (the first and third weigh 1).
    inline constexpr double kInputTap = 11.0 / 41.0;
    inline constexpr double kStage2Tap = 22.0 / 15.0;

    // The cents table starts at cutoff / sample rate = 2^-13 and has eight steps per octave.
    inline constexpr double kCentsFirstOctave = -13.0;
    inline constexpr double kCentsStepsPerOctave = 8.0;

    // The two halves of the map in octaves, so that a cutoff costs one power of two.
    inline const double kLowerOctaves = std::log2 (kMiddleHz / kLowestHz);
    inline const double kUpperOctaves = std::log2 (kTopHz / kMiddleHz);

    /** The state limiter x / (1 + (|x| / knee)^exponent)^(1 / exponent), here so that the
        per-sample process inlines it. perKnee is 1 / knee, taken once per sample. */
    template <typename Real>
    JQ04_LANES_INLINE Real limited (Real value, Real knee, Real perKnee, Real exponent)
    {
        if constexpr (isScalar<Real>)
        {
            if (fastmath::kLibmReference || exponent != 16.0)
                return value / std::pow (1.0 + std::pow (std::abs (value) / knee, exponent), 1.0 / exponent);
        }
        else if (fastmath::kLibmReference || ! allOf (exponent == 16.0))
        {
            Real r;
            for (int i = 0; i < laneCount<Real>; ++i)
                r.set (i, limited (value[i], knee[i], perKnee[i], exponent[i]));
            return r;
        }

        // The sixteenth power by squaring.
        const Real ratio = value * perKnee; // the sign goes with the squaring
        const Real r2 = ratio * ratio;
        const Real r4 = r2 * r2;
        const Real r8 = r4 * r4;
        const Real u = r8 * r8;

        // Below 0.71 of the knee, where a filter that does not clip spends its time, five terms
        // of the binomial series of (1 + u)^(-1/16) are exact to 2e-14 and keep four square
        // roots and a division off the chain that the next sample waits for.
        const auto series = u <= 0x1p-8;
        Real out = value * (1.0 + u * (-0x1p-4 + u * (17.0 / 512.0 + u * (-187.0 / 8192.0 + u * (9163.0 / 524288.0)))));

        // Above, the sixteenth root by square roots.
        if (! allOf (series))
            out = select (series, out, value / lanes::sqrt (lanes::sqrt (lanes::sqrt (lanes::sqrt (1.0 + u)))));
        return out;
    }

    /** The peak error of the cents table at cutoff / sample rate, interpolated, read with a
        clamped position. */
    template <typename Real>
    inline Real centsAt (Real ratio)
    {
        constexpr auto& table = kResonanceCents;
        const double last = static_cast<double> (table.size() - 1);
        const Real unclamped = (fastmath::log2 (ratio) - kCentsFirstOctave) * kCentsStepsPerOctave;
        const Real pos = select (unclamped > 0.0, lanes::min (unclamped, last), Real (0.0)); // a NaN reads the first entry
        const auto i = lanes::truncToIndex (lanes::min (pos, static_cast<double> (table.size() - 2)));
        const Real below = gather (table.data(), i);

        return below + (gather (table.data() + 1, i) - below) * (pos - lanes::toReal (i));
    }

    template <typename Real>
    inline Real clampCutoff (Real hz, Real sampleRate)
    {
        // Written so that a NaN lands on the lowest cutoff.
        return select (hz >= kMinCutoffHz, lanes::min (kMaxCutoffOfRate * sampleRate, hz), Real (kMinCutoffHz));
    }
} // namespace filter_mk2

template <typename Real>
Real BasicFilterMk2<Real>::controlToCutoff (Real control) const
{
    using namespace filter_mk2;
    const Real a = select (control < 0.0, Real (0.0), lanes::min (1.0, control));

    // One power of two for either half of the map.
    const auto lower = a <= 0.5;
    Real f = select (lower, Real (kLowestHz), Real (kMiddleHz))
           * fastmath::exp2 (select (lower, kLowerOctaves * 2.0 * a, kUpperOctaves * 2.0 * (a - 0.5)));

    const auto top = a > 0.9;
    if (anyOf (top))
    {
        const Real q = (a - 0.9) / (1.0 - 0.9);
        f = select (top, f * fastmath::exp2 (2.0 * q * q * (1.0 - resonance)), f);
    }

    return f;
}

template <typename Real>
void BasicFilterMk2<Real>::setCutoff (Real hz)
{
    using namespace filter_mk2;
    const Real perRate = 1.0 / sampleRate; // ready before the cutoff is

    const auto dry = hz > kTopHz;
    Real blend = 0.0;
    if (anyOf (dry))
        blend = select (dry, lanes::clamp (fastmath::log2 (hz * (1.0 / kTopHz)) / kDryOctaves, 0.0, 1.0), blend);
    dryBlend = blend;
    cutoff = clampCutoff (hz, sampleRate);

    // A settled cutoff gives the same tangent: only a new ratio to the rate is worth one.
    const Real ratio = cutoff * perRate;
    const auto changed = ratio != tangentRatio;
    if (anyOf (changed))
    {
        tangentRatio = select (changed, ratio, tangentRatio);
        g = select (changed, fastmath::tan (std::numbers::pi * ratio), g);
    }
}

template <typename Real>
Real BasicFilterMk2<Real>::resonanceCents (Real hz) const
{
    return filter_mk2::centsAt (hz / sampleRate);
}

template <typename Real>
void BasicFilterMk2<Real>::setCutoffKeyed (Real control, Real keyFactor, Real noteHz, Real bendRatio, Real amount)
{
    using namespace filter_mk2;
    Real f0 = controlToCutoff (control) * keyFactor;

    // A note or bend that is not a positive frequency ratio has no semitones to land on.
    const auto keyed = amount > 0.0 && noteHz > 0.0 && bendRatio > 0.0;
    if (anyOf (keyed))
    {
        // Reciprocals taken up front, so that the chain of dependent steps below multiplies
        // where it would divide.
        const Real radiansPerHz = std::numbers::pi / sampleRate;
        const Real hzPerRadian = sampleRate / std::numbers::pi;
        const Real perRate = 1.0 / sampleRate;
        const Real perNote = 1.0 / noteHz;

        const Real fc = clampCutoff (f0, sampleRate);
        const Real perFc = 1.0 / fc;
        const Real centsAtCutoff = centsAt (fc * perRate) / 1200.0;
        const Real errorAtCutoff = fastmath::exp2 (centsAtCutoff);

        const Real peak = fastmath::atan (fastmath::tan (radiansPerHz * fc) * errorAtCutoff) * hzPerRadian;
        const Real semitones = fastmath::round (12.0 * fastmath::log2 (peak * perNote));

        // The target moves only when the peak crosses to another semitone, or the note or bend changes.
        auto& t = keyedTarget;
        const auto moved = keyed && (semitones != t.semitones || noteHz != t.noteHz
                                     || bendRatio != t.bendRatio || sampleRate != t.sampleRate);
        if (anyOf (moved))
        {
            const Real target = lanes::min (fastmath::exp2 (semitones / 12.0) * noteHz * bendRatio,
                                            kMaxCutoffOfRate * sampleRate);
            t.warped = select (moved, fastmath::tan (radiansPerHz * target), t.warped);
            t.semitones = select (moved, semitones, t.semitones);
            t.noteHz = select (moved, noteHz, t.noteHz);
            t.bendRatio = select (moved, bendRatio, t.bendRatio);
            t.sampleRate = select (moved, sampleRate, t.sampleRate);
        }

        const Real warpedTarget = t.warped;
        const Real need1 = fastmath::atan (warpedTarget / errorAtCutoff) * hzPerRadian;
        const Real need2 = fastmath::atan (warpedTarget * fastmath::exp2 (-centsAt (need1 * perRate) / 1200.0)) * hzPerRadian;

        f0 = select (keyed, f0 * fastmath::exp2 (fastmath::log2 (need2 * perFc) * amount), f0);
    }

    setCutoff (f0);
}

template <typename Real>
void BasicFilterMk2<Real>::setResonance (Real r)
{
    using namespace filter_mk2;
    resonance = r;
    feedback = kFeedbackAtZero + (kFeedbackAtOne - kFeedbackAtZero) * r;
    outputFeedback = 1.0 + 3.0 * r;
}

template <typename Real>
Real BasicFilterMk2<Real>::limitStage (Real value) const
{
    return filter_mk2::limited (value, stageLimit, 1.0 / stageLimit, limitExponent);
}

template <typename Real>
FloatOf<Real> BasicFilterMk2<Real>::process (FloatOf<Real> input)
{
    using namespace filter_mk2;

    // A tiny uniform noise at the input lets the filter start oscillating from silence.
    noiseSeed = noiseSeed * 1664525u + 1013904223u;
    const Real noise = lanes::signedToReal (noiseSeed) * 0x1p-31 * noiseLevel;
    const Real in = noise + toDouble (input) * 0.5;

    const Real k = feedback;
    const Real b = outputFeedback;
    const Real d = drive;
    const Real s1 = state1;
    const Real s2 = state2;
    const Real s3 = state3;
    const Real s4 = state4;
    const Real g2 = g * g;
    const Real g3 = g2 * g;
    const Real gOverD = g / d; // each stage adds g · tanh (d · x) / d
    const Real perKnee = 1.0 / stageLimit;

    // Start from the solution of the loop with every stage linear.
    const Real statePart = (k * kStage2Tap * g + k + k * g2 + b * g3) * s1
                         + (k * kStage2Tap + k * g + b * g2) * s2
                         + (k + b * g) * s3
                         + b * s4;
    Real u = (in - statePart)
           / (1.0 + k * kInputTap + k * g + k * kStage2Tap * g2 + k * g3 + b * g3 * g);

    for (int step = 0; step < iterations; ++step)
    {
        const Real a1 = fastmath::tanh (d * u);
        const Real y1 = s1 + gOverD * a1;
        const Real a2 = fastmath::tanh (d * y1);
        const Real y2 = s2 + gOverD * a2;
        const Real a3 = fastmath::tanh (d * y2);
        const Real y3 = s3 + gOverD * a3;
        const Real a4 = fastmath::tanh (d * y3);
        const Real y4 = s4 + gOverD * a4;

        const Real d1 = (1.0 - a1 * a1) * g;
        const Real d2 = (1.0 - a2 * a2) * g * d1;
        const Real d3 = (1.0 - a3 * a3) * g * d2;
        const Real d4 = (1.0 - a4 * a4) * g * d3;

        const Real residual = u + k * (kInputTap * u + y1 + kStage2Tap * y2 + y3) + b * y4 - in;
        const Real slope = 1.0 + k * (kInputTap + d1 + kStage2Tap * d2 + d3) + b * d4;
        u -= residual / slope;
    }

    const Real w1 = gOverD * fastmath::tanh (d * u);
    const Real y1 = s1 + w1;
    const Real w2 = gOverD * fastmath::tanh (d * y1);
    const Real y2 = s2 + w2;
    const Real w3 = gOverD * fastmath::tanh (d * y2);
    const Real y3 = s3 + w3;
    const Real w4 = gOverD * fastmath::tanh (d * y3);
    const Real y4 = s4 + w4;

    state1 = limited (y1 + w1, stageLimit, perKnee, limitExponent);
    state2 = limited (y2 + w2, stageLimit, perKnee, limitExponent);
    state3 = limited (y3 + w3, stageLimit, perKnee, limitExponent);
    state4 = limited (y4 + w4, stageLimit, perKnee, limitExponent);

    return toFloat (select (dryBlend > 0.0, 2.0 * ((in - y4) * dryBlend + y4), 2.0 * y4));
}

} // namespace jq04
