// Hostile XML through the real VST3 interface: a user preset folder that holds it when the
// host loads the bundle, and saved states that hold it.
#include <gtest/gtest.h>

#include "FiniteAudio.h"
#include "HostedPlugin.h"
#include "HostileXml.h"
#include "StateBlock.h"

namespace
{
// Feeds hostile documents to the plug-in by two routes: as preset files that are on disk before
// the bundle is loaded, and as the instrument's own block inside an otherwise valid saved state.
// After the load and after each state it demands finite audio, and after each state also parameter
// values within 0 to 1.
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;
constexpr int kNumOwnParameters = 36;

// Float parameters of which a NaN would silence the instance for good.
const juce::StringArray kParameterIds { "age", "volume", "attack", "sustain", "pitch", "lfoSpeed", "modDepth", "breathVca" };

// Reads just the instrument's parameters, which precede those the wrapper appends. The plug-in
// must have at least 36.
std::vector<float> ownValuesOf (juce::AudioPluginInstance& plugin)
{
    std::vector<float> values;
    for (int i = 0; i < kNumOwnParameters; ++i)
        values.push_back (plugin.getParameters()[i]->getValue());
    return values;
}
} // namespace

TEST (HostHostileDocumentTest, LoadsBesideHostilePresetFilesAndSurvivesHostileStatesWithFiniteSound)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
                            .getChildFile ("ZORVEL").getChildFile ("JQ-04").getChildFile ("Presets");
    ASSERT_TRUE (folder.createDirectory());
    int i = 0;
    // The counter gives every document its own file name. The null line ending makes JUCE write
    // the text's line breaks as they are.
    for (const auto& document : jq04test::hostileDocuments ("ZORVEL_JQ04_PRESET", kParameterIds))
        ASSERT_TRUE (folder.getChildFile ("Hostile " + juce::String (i++) + ".jq04preset")
                         .replaceWithText (document.text, false, false, nullptr));

    auto plugin = jq04test::loadBuiltPlugin (kRate, kBlock);
    ASSERT_NE (plugin, nullptr) << "cannot load " << JQ04_VST3_BUNDLE;
    plugin->enableAllBuses();
    plugin->prepareToPlay (kRate, kBlock);
    jq04test::expectFiniteAudio (*plugin, kBlock);

    juce::MemoryBlock state;
    plugin->getStateInformation (state);

    for (const auto& document : jq04test::hostileDocuments ("PARAMETERS", kParameterIds))
    {
        SCOPED_TRACE (document.what);
        // Goes back to the good state first, so that whatever the previous document changed cannot
        // leak into `before`.
        plugin->setStateInformation (state.getData(), (int) state.getSize());
        const auto before = ownValuesOf (*plugin);

        const auto hostile = jq04test::withOwnState (state, jq04test::wrapAsStateBlock (document.text));
        ASSERT_GT (hostile.getSize(), 0u);
        plugin->setStateInformation (hostile.getData(), (int) hostile.getSize());

        // A refused document must leave every value as it was; an accepted one may move them, but
        // only within the range checked next.
        if (document.refused)
        {
            EXPECT_EQ (ownValuesOf (*plugin), before);
        }

        // A NaN fails both comparisons, so this catches it as well as values out of range.
        for (const float value : ownValuesOf (*plugin))
            EXPECT_TRUE (value >= 0.0f && value <= 1.0f) << value;

        jq04test::expectFiniteAudio (*plugin, kBlock);
    }

    // Two levels above Presets is the ZORVEL folder, which goes with everything in it.
    folder.getParentDirectory().getParentDirectory().deleteRecursively();
}
