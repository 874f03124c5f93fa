#pragma once

#include "noise/Xorshift32.h"

#include <cstdint>

namespace jq04
{

/** The slow drift that the Age parameter scales: three smoothed random walks (0.05, 0.08 and
    0.2 Hz) fed in turn by one xorshift generator, plus a fixed per-unit offset in -1..1.
    norm_k * walk_k has the variance of uniform noise on -1..1 at any sample rate. The owner
    seeds it (from the unit seed) before preparing it; an unseeded drift seeds itself at random
    on its first prepare. It also carries the read position of the noise-floor loop for the
    processor's own drift. */
class AgeDrift
{
public:
    /** Sets the rate, seeds itself if nobody did, recomputes the coefficients and normalisers
        and rewinds the loop position. The walks, and an existing seed, are kept. */
    void prepare (double newSampleRate);

    /** Advances the three walks by one sample. */
    void tick()
    {
        uint32_t x = seed3;
        x = xorshift32 (x);
        walk1 += (static_cast<double> (uniformFromState (x)) - walk1) * coeff1;
        x = xorshift32 (x);
        walk2 += (static_cast<double> (uniformFromState (x)) - walk2) * coeff2;
        x = xorshift32 (x);
        walk3 += (static_cast<double> (uniformFromState (x)) - walk3) * coeff3;
        seed3 = x;
    }

    double sampleRate = 44100.0;
    double age = 0.0;        // 0..1, written by the owner each block
    double offset = 0.0;     // fixed per-unit offset, -1..1
    double walk1 = 0.0, coeff1 = 0.0, norm1 = 1.0;   // 0.05 Hz
    double walk2 = 0.0, coeff2 = 0.0, norm2 = 1.0;   // 0.08 Hz
    double walk3 = 0.0, coeff3 = 0.0, norm3 = 1.0;   // 0.2 Hz
    double loopPosition = 0.0;   // read position in the noise-floor loop
    double loopStep = 1.0;       // loop positions per sample
    uint32_t seed3 = 0x1234567u;
    bool seeded = false;

private:
    void seedFromRandomSource();
};

} // namespace jq04
