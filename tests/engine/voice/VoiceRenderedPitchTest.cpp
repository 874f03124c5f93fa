// The tuning of the divider model as heard: key 69 at 8' sounds 439.88 Hz, not 440 Hz.

#include "VoiceTestSupport.h"

#include "OfflineRenderer.h"

#include <gtest/gtest.h>

namespace jq04::test
{
namespace
{

TEST (VoiceRenderedPitch, Key69At8FeetSounds43988HzInBothModels)
{
    for (const int model : { 0, 1 })
    {
        SCOPED_TRACE (model == 0 ? "Mark I" : "Mark II");
        VoiceSettings settings;
        settings.filterMode = model;
        settings.model = model;
        OfflineRenderer renderer (settings, kRate);
        holdDriftStill (renderer.voice);

        const auto samples = renderer.render ({ { 0.0, 69, true } }, 1.0);

        // 561287 Hz / 638 / 2: the A divider's rounding, 0.47 cents flat.
        EXPECT_NEAR (measureFrequency (samples, samplesIn (0.2), samples.size(), 440.0), 439.8801, 0.005);
    }
}

} // namespace
} // namespace jq04::test
