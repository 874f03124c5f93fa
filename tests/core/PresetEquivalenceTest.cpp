// The fast approximations must not change how a factory preset sounds: each preset becomes the
// engine settings the processor's snapshot gives for it, and one voice plays it in the fast
// build and in the math-library reference build (see tests/engine/equivalence).

#include "PluginProcessor.h"
#include "SettingsSnapshot.h"
#include "SoundComparison.h"
#include "presets/FactoryPresets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace
{

using jq04::test::Patch;

std::vector<Patch> factoryPatches()
{
    auto processor = std::make_unique<ZORVELJQ04Processor>();
    auto& presets = processor->presetManager;

    std::vector<Patch> patches;
    for (int row = 0; row < static_cast<int> (presets.entries.size()); ++row)
    {
        const auto& entry = presets.entries[(size_t) row];
        if (entry.factoryIndex < 0 || ! presets.loadPreset (row))
            continue;

        Patch patch;
        patch.name = "Factory" + std::to_string (entry.factoryIndex);
        patch.settings = readVoiceSettings (processor->apvts);
        patch.selfOscillating = jq04::test::selfOscillates (patch.settings);

        // A held chord note, then its release; self-oscillation is measured over a longer hold.
        const double hold = patch.selfOscillating ? 2.4 : 1.0;
        patch.notes = { { 0.0, 57, true }, { hold, 57, false } };
        patch.seconds = hold + std::min (2.0, static_cast<double> (patch.settings.release) + 0.3);
        patches.push_back (patch);
    }
    return patches;
}

// One test over all presets: the processor that turns them into settings must exist only once
// the test program has set up the framework and its private home folder.
TEST (FactoryPresetEquivalence, EveryFactoryPresetSoundsTheSameAsTheMathLibraryBuild)
{
    const auto patches = factoryPatches();
    EXPECT_EQ (patches.size(), static_cast<size_t> (kNumFactoryPresets));
    RecordProperty ("selfOscillating",
                    static_cast<int> (std::count_if (patches.begin(), patches.end(),
                                                     [] (const Patch& p) { return p.selfOscillating; })));

    for (const auto& patch : patches)
    {
        SCOPED_TRACE (patch.name + (patch.selfOscillating ? " (self-oscillating)" : ""));
        jq04::test::expectSameSound (patch);
    }
}

} // namespace
