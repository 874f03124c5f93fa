#pragma once

#include "dsp/Lanes.h"
#include "noise/Xorshift32.h"
#include "oscillators/SpurGenerator.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace jq04
{

/** The spur generators of several voices side by side: tone k of every lane in one lane
    value, so that one pass over the tones serves all the voices. Each lane holds the state of
    one voice's generator (load, then store back); a lane whose profile has fewer tones than
    another's carries silenced tones in the rest, which add exactly 0. Processing computes per
    lane exactly what SpurGenerator::process computes. */
template <typename Real>
class SpurLanes
{
public:
    using Mask = MaskOf<Real>;
    static constexpr int N = laneCount<Real>;

    /** The most tones of any profile. */
    static constexpr size_t kMaxTones = 31;

    /** Takes a generator's state into lane i; null leaves the lane without spurs. */
    JQ04_LANES_INLINE void load (int i, const SpurGenerator* generator)
    {
        generators[(size_t) i] = generator;
        const SpurProfile* profile = generator != nullptr ? generator->profile : nullptr;
        const size_t count = profile != nullptr ? (size_t) profile->count : 0;

        for (size_t k = 0; k < kMaxTones; ++k)
        {
            const bool tone = k < count;
            setLane (phases[k], i, tone ? generator->phases[k] : 0.0);
            setLane (increments[k], i, tone ? generator->increments[k] : 0.0);
            setLane (gains[k], i, tone ? generator->gains[k] : 0.0);
        }

        hasGenerator.set (i, generator != nullptr);
        hasProfile.set (i, profile != nullptr);
        if (profile != nullptr)
        {
            setLane (lastFrequency, i, generator->lastFrequency);
            setLane (noiseGain, i, generator->noiseGain);
            setLane (noiseCoeff, i, generator->noiseCoeff);
            setLane (noiseState, i, generator->noiseState);
            setLane (seed, i, generator->seed);
        }

        tones = 0;
        for (const auto* g : generators)
            if (g != nullptr && g->profile != nullptr)
                tones = std::max (tones, (size_t) g->profile->count);
    }

    /** Puts lane i's state back into the generator it was taken from. */
    JQ04_LANES_INLINE void store (int i, SpurGenerator* generator) const
    {
        if (generator == nullptr || generator->profile == nullptr)
            return;

        for (size_t k = 0; k < (size_t) generator->profile->count; ++k)
        {
            generator->phases[k] = lane (phases[k], i);
            generator->gains[k] = lane (gains[k], i);
        }
        generator->lastFrequency = lane (lastFrequency, i);
        generator->noiseGain = lane (noiseGain, i);
        generator->noiseState = lane (noiseState, i);
        generator->seed = lane (seed, i);
    }

    /** out plus one sample of spurs in the lanes selected that have a generator, as
        out + SpurGenerator::process (frequency, amplitude) for each; out elsewhere. */
    JQ04_LANES_INLINE Real add (Mask lanes, Real out, Real frequency, Real amplitude)
    {
        const Mask running = lanes && hasProfile;
        if (anyOf (running))
            out = select (running, out + toDouble (process (running, frequency, amplitude)), out);

        // A generator without a profile adds its silence.
        const Mask silent = lanes && hasGenerator && ! hasProfile;
        return select (silent, out + 0.0, out);
    }

private:
    JQ04_LANES_INLINE FloatOf<Real> process (Mask running, Real frequency, Real amplitude)
    {
        const auto updateStaleGains = [this] (Mask stale, Real f) JQ04_ALWAYS_INLINE
        {
            forEachLane (stale, [&] (int i) JQ04_ALWAYS_INLINE { updateGains (i, lane (f, i)); });
        };

        // Lanes not running stand still: their tones advance by nothing.
        const auto sumRunningTones = [this] (Mask lanesRunning) JQ04_ALWAYS_INLINE
        {
            std::array<Real, kMaxTones> steps;
            const Real* stepsOf = increments.data();
            if (! allOf (lanesRunning))
            {
                for (size_t k = 0; k < tones; ++k)
                    steps[k] = select (lanesRunning, increments[k], Real (0.0));
                stepsOf = steps.data();
            }
            return sumTones (phases.data(), stepsOf, gains.data(), SpurGenerator::sharedSine(), tones);
        };

        return nextSpurSample<Real> (*this, running, frequency, amplitude, updateStaleGains, sumRunningTones);
    }

    JQ04_LANES_INLINE void updateGains (int i, double frequency)
    {
        const SpurProfile& profile = *generators[(size_t) i]->profile;
        double laneGains[kMaxTones];
        setLane (noiseGain, i, SpurGenerator::gainsAt (profile, frequency, laneGains));
        for (size_t k = 0; k < (size_t) profile.count; ++k)
            setLane (gains[k], i, laneGains[k]);
        setLane (lastFrequency, i, frequency);
    }

    // The sample code shared with SpurGenerator reads and writes the lanes' noise and seed.
    template <typename R, typename S, typename U, typename T>
    friend FloatOf<R> nextSpurSample (S&, MaskOf<R>, R, R, U&&, T&&);

    std::array<const SpurGenerator*, N> generators {};
    Mask hasGenerator = Mask (false);
    Mask hasProfile = Mask (false);
    size_t tones = 0; // the most tones of the lanes' profiles
    std::array<Real, kMaxTones> phases {};
    std::array<Real, kMaxTones> increments {};
    std::array<Real, kMaxTones> gains {};
    Real lastFrequency = -1.0;
    Real noiseGain = 0.0;
    Real noiseCoeff = 0.0;
    Real noiseState = 0.0;
    WordOf<Real> seed = 0x1234567u;
};

/** A voice's spurs added to its oscillator's output, lane by lane. */
template <typename Real>
JQ04_LANES_INLINE Real addSpurs (SpurLanes<Real>& spurs, MaskOf<Real> lanes, Real out, Real frequency, Real amplitude)
{
    return spurs.add (lanes, out, frequency, amplitude);
}

} // namespace jq04
