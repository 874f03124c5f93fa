#pragma once

#include "dsp/Lanes.h"
#include "noise/Xorshift32.h"
#include "oscillators/SpurProfile.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace jq04
{

/** Renders one spur profile: every tone and the noise at levels interpolated over the
    oscillator frequency between the profile's breakpoints, all scaled by the wave's current
    fundamental amplitude, so the spurs follow the waveform's own strength.
*/
class SpurGenerator
{
public:
    /** Starts afresh at the rate with the profile (null keeps the generator silent). */
    void prepare (double newSampleRate, const SpurProfile* newProfile);

    /** Restarts every tone at phase 0 and leaves everything else alone. */
    void resetPhases();

    /** One sample of spurs for an oscillator at frequency Hz whose fundamental has the amplitude. */
    float process (double frequency, double amplitude);

    double sampleRate = 44100.0;
    const SpurProfile* profile = nullptr;
    uint32_t seed = 0x1234567u;       // xorshift state of the noise
    std::vector<double> phases;        // per tone, in cycles, then silenced tones up to a multiple of four
    std::vector<double> increments;    // per tone; 0 silences a tone at or above 0.47 of the rate
    std::vector<double> gains;         // per tone, linear, for lastFrequency
    double lastFrequency = -1.0;       // negative forces the gains to be recomputed
    double noiseGain = 0.0;
    double noiseCoeff = 0.0;           // 0 leaves the noise unfiltered
    double noiseState = 0.0;

    static constexpr int kSineSize = 4096;

    /** The tones' gains at an oscillator frequency, into `toneGains` (profile.count of them);
        returns the noise gain. */
    static double gainsAt (const SpurProfile& profile, double frequency, double* toneGains);

    /** The table every generator's tones read: sin (2 pi i / 4096), i = 0..4096. */
    static const float* sharedSine();

    /** Advances `count` tones, stored padded to a multiple of four, and returns the sum of
        their samples times their gains, as sumTones does. */
    using ToneKernel = double (*) (double* phases, const double* increments, const double* gains, const float* sine, size_t count);

    /** The tone kernels of this build that this processor can run, the one process uses last. */
    static std::vector<ToneKernel> toneKernels();

private:
    void updateGains (double frequency);
};

/** One sample of spurs, for one generator or for the running lanes of several side by side:
    the gains follow the oscillator in steps of 0.2 %, which keeps logarithms off most samples,
    and the noise is low-passed where the profile says so. `spurs` holds lastFrequency, seed,
    noiseCoeff, noiseState and noiseGain; updateGains (stale, frequency) renews the gains of the
    stale lanes and sumTones (running) advances the tones and sums them. */
template <typename Real, typename Spurs, typename UpdateGains, typename SumTones>
JQ04_LANES_INLINE FloatOf<Real> nextSpurSample (Spurs& spurs, MaskOf<Real> running, Real frequency, Real amplitude,
                                     UpdateGains&& updateGains, SumTones&& sumTones)
{
    const Real last = spurs.lastFrequency;
    const auto stale = running && (last < 0.0 || lanes::abs (frequency - last) > 0.002 * last);
    if (anyOf (stale))
        updateGains (stale, frequency);

    // Tones before noise: where they are a call (one generator), no noise has to live across it.
    const Real tones = sumTones (running);

    spurs.seed = select (running, xorshift32 (spurs.seed), spurs.seed);
    Real noise = toDouble (uniformFromState (spurs.seed));

    const auto filtered = running && spurs.noiseCoeff > 0.0;
    if (anyOf (filtered))
    {
        spurs.noiseState = select (filtered, spurs.noiseState + (noise - spurs.noiseState) * spurs.noiseCoeff, spurs.noiseState);
        noise = select (filtered, spurs.noiseState, noise);
    }

    return toFloat (noise * spurs.noiseGain * amplitude + tones * amplitude);
}

/** A voice's spurs added to its oscillator's output: nothing without a generator. */
inline double addSpurs (SpurGenerator* generator, bool lanes, double out, double frequency, double amplitude)
{
    return lanes && generator != nullptr ? out + static_cast<double> (generator->process (frequency, amplitude)) : out;
}

// The tone sum, written once for every way of running the tones: a generator's tones four at a
// time (sumToneGroups, the per-voice path) and one tone of several generators side by side
// (sumTones, the lanes). Tone k goes to partial sum k mod 4, each partial sum adds its tones in
// order, and the four are combined as (0 + 2) + (1 + 3), so both give the same bits.

/** One step of tones side by side: advances each phase by its increment and adds the tone's
    sample times its gain to sum. A silenced tone (increment 0 at phase 0) adds exactly 0. */
template <typename Real>
JQ04_LANES_INLINE void addTones (Real& phase, Real increment, Real gain, const float* sine, Real& sum)
{
    // The wrap as arithmetic: the tones wrap at unrelated rates, which no branch predicts.
    Real p = phase + increment;
    p -= select (p >= 1.0, Real (1.0), Real (0.0)); // 0 <= p < 2: subtracts exactly 0 or 1
    phase = p;

    const Real x = p * SpurGenerator::kSineSize;
    const auto i = lanes::truncToIndex (x);
    FloatOf<Real> below, step;
    gatherWithStep (sine, i, below, step); // i < kSineSize: the table has the entry after
    const Real s = toDouble (below) + toDouble (step) * (x - lanes::toReal (i));
    sum += s * gain;
}

template <typename Real>
JQ04_LANES_INLINE Real combineToneSums (Real sum0, Real sum1, Real sum2, Real sum3)
{
    return (sum0 + sum2) + (sum1 + sum3);
}

/** Advances `count` tones and returns the sum of their samples times their gains: one tone of
    several generators side by side in each Real. */
template <typename Real>
JQ04_LANES_INLINE Real sumTones (Real* phases, const Real* increments, const Real* gains, const float* sine, size_t count)
{
    // Four tones at a time, each to its own partial sum.
    Real sums[4] = { Real (0.0), Real (0.0), Real (0.0), Real (0.0) };
    size_t k = 0;
    for (; k + 4 <= count; k += 4)
        for (size_t j = 0; j < 4; ++j)
            addTones (phases[k + j], increments[k + j], gains[k + j], sine, sums[j]);
    for (size_t j = 0; k + j < count; ++j)
        addTones (phases[k + j], increments[k + j], gains[k + j], sine, sums[j]);
    return combineToneSums (sums[0], sums[1], sums[2], sums[3]);
}

/** sumTones for the tones of one generator, four at a time in the lanes of a Lanes<4, W> (the
    partial sums). The tones are stored padded with silenced ones to a multiple of four, but a
    last one or two are summed alone or in a pair of lanes: a whole group for the last of a
    Mark II profile's nine tones cost its spurs a sixth more time. */
template <int W>
JQ04_LANES_INLINE double sumToneGroups (double* phases, const double* increments, const double* gains, const float* sine, size_t count)
{
    const auto advance = [=] <typename Tones> (size_t k, Tones& sums) JQ04_ALWAYS_INLINE
    {
        Tones phase = Tones::loadFrom (phases + k);
        addTones (phase, Tones::loadFrom (increments + k), Tones::loadFrom (gains + k), sine, sums);
        phase.storeTo (phases + k);
    };

    Lanes<4, W> sums (0.0);
    size_t k = 0;
    for (; k + 4 <= count; k += 4) [[likely]] // else GCC lays the loop out with two jumps a group
        advance (k, sums);
    const size_t left = count - k;
    if (left == 3)
        advance (k, sums); // with the silenced tone after them

    // The partial sums as two pairs: combineToneSums's (0 + 2) + (1 + 3), the inner two at once.
    double partial[4];
    sums.storeTo (partial);
    auto low = Lanes<2>::loadFrom (partial);
    const auto high = Lanes<2>::loadFrom (partial + 2);

    if (left == 1)
    {
        double first = low[0];
        addTones (phases[k], increments[k], gains[k], sine, first);
        low.set (0, first);
    }
    else if (left == 2)
    {
        advance (k, low);
    }

    const auto half = low + high;
    return half[0] + half[1];
}

} // namespace jq04
