#pragma once

#include "dsp/FieldList.h"
#include "dsp/Lanes.h"
#include "noise/Xorshift32.h"

#include <cstdint>

namespace jq04
{

/** The slow drift that the Age parameter scales: three smoothed random walks (0.05, 0.08 and
    0.2 Hz) fed in turn by one xorshift generator, plus a fixed per-unit offset in -1..1.
    norm_k * walk_k has the variance of uniform noise on -1..1 at any sample rate. The owner
    seeds it (from the unit seed) before preparing it; an unseeded drift seeds itself at random
    on its first prepare. It also carries the read position of the noise-floor loop for the
    processor's own drift. AgeDrift is one drift; over lanes, the walks of one per lane. */
template <typename Real>
class BasicAgeDrift
{
public:
    /** Sets the rate, seeds itself if nobody did, recomputes the coefficients and normalisers
        and rewinds the loop position. The walks, and an existing seed, are kept. */
    void prepare (double newSampleRate);

    /** Advances the three walks by one sample. */
    JQ04_LANES_INLINE void tick()
    {
        auto x = seed3;
        x = xorshift32 (x);
        walk1 += (toDouble (uniformFromState (x)) - walk1) * coeff1;
        x = xorshift32 (x);
        walk2 += (toDouble (uniformFromState (x)) - walk2) * coeff2;
        x = xorshift32 (x);
        walk3 += (toDouble (uniformFromState (x)) - walk3) * coeff3;
        seed3 = x;
    }

    Real sampleRate = 44100.0;
    Real age = 0.0;        // 0..1, written by the owner each block
    Real offset = 0.0;     // fixed per-unit offset, -1..1
    Real walk1 = 0.0, coeff1 = 0.0, norm1 = 1.0;   // 0.05 Hz
    Real walk2 = 0.0, coeff2 = 0.0, norm2 = 1.0;   // 0.08 Hz
    Real walk3 = 0.0, coeff3 = 0.0, norm3 = 1.0;   // 0.2 Hz
    Real loopPosition = 0.0;   // read position in the noise-floor loop
    Real loopStep = 1.0;       // loop positions per sample
    WordOf<Real> seed3 = 0x1234567u;
    bool seeded = false;

    /** Every field that a voice's per-sample path reads and writes, in order, for the lanes'
        copies. */
    JQ04_LANES_INLINE auto fields()
    {
        return std::tie (age, offset, walk1, coeff1, norm1, walk2, coeff2, norm2, walk3, coeff3,
                         norm3, seed3);
    }

    /** The rest, which the lanes leave in the voice: the rate, the noise floor's loop position
        and the seeding state. */
    JQ04_LANES_INLINE auto fieldsLeftOut() { return std::tie (sampleRate, loopPosition, loopStep, seeded); }

private:
    void seedFromRandomSource();
};

extern template class BasicAgeDrift<double>;
using AgeDrift = BasicAgeDrift<double>;

static_assert (listedMemberCount<AgeDrift> == memberCount<AgeDrift>, "every member of the drift is in its field list");

} // namespace jq04
