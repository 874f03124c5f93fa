// The VCA: Mark I dead zone against Mark II, GATE against ENV, the key-off thump.

#include "VoiceTestSupport.h"

#include "OfflineRenderer.h"

#include <gtest/gtest.h>

namespace jq04::test
{
namespace
{

// Checks how the VCA follows the envelope and the key in both models. The dead-zone test steps a
// Voice by hand, because it has to read the envelope level beside each sample; the other two
// render timed notes through renderStill and measure stretches of the result. Drift is held in all
// three, so that levels depend on the settings and two renders can be compared sample by sample.
constexpr int kKey = 57;

// Builds a new renderer on each call, so no voice state carries over from one render to the next.
std::vector<float> renderStill (const VoiceSettings& settings, const std::vector<NoteEvent>& events, double seconds)
{
    OfflineRenderer renderer (settings, kRate);
    holdDriftStill (renderer.voice);
    return renderer.render (events, seconds);
}

TEST (VoiceVca, MarkIStaysShutUntilTheEnvelopePassesItsDeadZoneWhileMarkIIOpensAtOnce)
{
    for (const int model : { 0, 1 })
    {
        SCOPED_TRACE (model == 0 ? "Mark I" : "Mark II");
        auto settings = withModel (model);
        settings.attack = 1.0f;   // slow enough to dwell below the dead zone
        // The rise at key on makes a bump too, which would count as sound below the dead zone.
        settings.thump = 0;

        Voice voice;
        prepareStill (voice, settings);
        voice.noteOn (kKey);

        double loudestBelowDeadZone = 0.0;
        // The level is read after renderSample, and the sample that first finds it above 0.03 is
        // dropped. Passing that level is the loop's sole exit, so the settings must let the
        // envelope reach it.
        for (;;)
        {
            const double sample = voice.renderSample();
            if (voice.envelope.level > 0.03)
                break;

            loudestBelowDeadZone = std::max (loudestBelowDeadZone, std::abs (sample));
        }

        if (model == 0)
            EXPECT_EQ (loudestBelowDeadZone, 0.0);
        else
            EXPECT_GT (loudestBelowDeadZone, 0.002);

        const auto opened = renderSamples (voice, samplesIn (0.2));
        EXPECT_GT (peak (opened, 0, opened.size()), 0.05);
    }
}

TEST (VoiceVca, GateModeHoldsTheVcaOpenWhereTheEnvelopeHasDecayed)
{
    struct Case
    {
        int vcaMode;
        bool heldOpen;
    };

    for (const auto [vcaMode, heldOpen] : { Case { 0, false }, Case { 1, true } })
    {
        SCOPED_TRACE (vcaMode == 0 ? "ENV" : "GATE");
        auto settings = withModel (1);
        settings.vcaMode = vcaMode;
        settings.sustain = 0.0f;
        settings.decay = 0.05f;

        const auto samples = renderStill (settings, { { 0.0, kKey, true }, { 1.0, kKey, false } }, 1.2);
        // With sustain at 0 the envelope has run out well before 0.8 s, while the key stays down
        // until 1.0 s, so sound in this stretch comes from the gate.
        const double held = rms (samples, samplesIn (0.8), samplesIn (1.0));

        if (heldOpen)
            EXPECT_GT (held, 0.1);
        else
            EXPECT_LT (held, 1.0e-3);

        // Either way the VCA is shut again soon after the key is released.
        EXPECT_LT (rms (samples, samplesIn (1.15), samplesIn (1.2)), 1.0e-3);
    }
}

TEST (VoiceVca, KeyOffAddsAPositiveLowBumpOnMarkIAndNoneOnMarkIIUnlessAnAmountIsSet)
{
    struct Case
    {
        int model;
        float thumpAmount;   // negative: the automatic amount
        bool bump;
    };

    const Case cases[] = {
        { 0, -1.0f, true },
        { 1, -1.0f, false },
        { 1, 0.044f, true },
        { 0, 0.0f, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << (c.model == 0 ? "Mark I" : "Mark II") << ", amount " << c.thumpAmount);
        auto settings = withModel (c.model);
        settings.release = 0.01f;
        settings.thumpAmount = c.thumpAmount;
        const std::vector<NoteEvent> note { { 0.0, kKey, true }, { 0.5, kKey, false } };

        // The two renders differ in the thump switch alone, so subtracting them leaves the bump.
        // Where none is expected, they must be identical to the sample.
        const auto withThump = renderStill (settings, note, 1.0);
        settings.thump = 0;
        const auto withoutThump = renderStill (settings, note, 1.0);

        std::vector<float> bump (withThump.size());
        for (size_t n = 0; n < bump.size(); ++n)
            bump[n] = withThump[n] - withoutThump[n];

        if (! c.bump)
        {
            EXPECT_EQ (peak (bump, 0, bump.size()), 0.0);
            continue;
        }

        // 0.044 of the control's fall (0.8 sustain) at volume 0.8, through two 10 Hz high-passes.
        const auto keyOff = static_cast<long> (samplesIn (0.5));
        // Searching from the key-off at sample 24000 leaves out the key-on bump. The ceiling is
        // 0.044 * 0.8 * 0.8 = 0.028, and the peak must come before sample 26400, 50 ms after
        // key-off.
        const auto highest = std::max_element (bump.begin() + keyOff, bump.end());
        EXPECT_GT (*highest, 0.005f);
        EXPECT_LT (*highest, 0.044f * 0.8f * 0.8f);
        EXPECT_LT (highest - bump.begin(), keyOff + static_cast<long> (samplesIn (0.05)));

        // The rise at key on gives the opposite bump.
        EXPECT_LT (*std::min_element (bump.begin(), bump.begin() + static_cast<long> (samplesIn (0.05))), -0.005f);
    }
}

} // namespace
} // namespace jq04::test
