// The unit seed: one 32-bit value from which the eight voices' drifts and the noise-floor
// drift take their seeds, so that a unit always drifts the same way.
#include "PluginProcessor.h"

#include "noise/Xorshift32.h"

namespace
{
void seedDrift (jq04::AgeDrift& drift, uint32_t x)
{
    drift.offset = static_cast<double> (jq04::uniformFromState (jq04::xorshift32 (x == 0 ? 1u : x)));

    const uint32_t walkSeed = 7u * x + 5u;
    drift.seed3 = walkSeed == 0 ? 0x1234567u : walkSeed;
    drift.seeded = true;
}
} // namespace

void ZORVELJQ04Processor::applyUnitSeed (uint32_t seed)
{
    for (uint32_t i = 0; i < kNumVoiceSlots; ++i)
        seedDrift (voices[i].voice.drift, seed + (i + 1u) * 0x9e3779b9u);

    seedDrift (noiseDrift, seed ^ 0x85ebca6bu);
}
