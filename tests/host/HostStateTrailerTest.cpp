// States whose framework trailer is damaged, through the built VST3: the wrapper keeps its
// private data after the instrument's own block (a zero, its data, a 64-bit size and the
// magic text "JUCEPrivateData") and reads it before the instrument sees the state.
#include <gtest/gtest.h>

#include "FiniteAudio.h"
#include "HostedPlugin.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;
constexpr size_t kMagicSize = 15; // "JUCEPrivateData"

class HostStateTrailerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        plugin = jq04test::loadBuiltPlugin (kRate, kBlock);
        ASSERT_NE (plugin, nullptr) << "cannot load " << JQ04_VST3_BUNDLE;
        plugin->enableAllBuses();
        plugin->prepareToPlay (kRate, kBlock);

        // A state that differs from a new instance's, so that a restore shows.
        cutoff = jq04test::findHostedParameter (*plugin, "Cutoff");
        cutoff->setValueNotifyingHost (0.25f);
        jq04test::expectFiniteAudio (*plugin, kBlock);
        plugin->getStateInformation (valid);

        component = jq04test::componentStateOf (valid);
        ASSERT_GT (component.getSize(), 9u);
        uint32_t length = 0;
        component.copyTo (&length, 4, 4);
        trailerStart = (size_t) length + 9;
        ASSERT_GT (component.getSize(), trailerStart + 2 * sizeof (uint64_t) + kMagicSize) << "no trailer";
    }

    /** The valid state with its component's bytes changed by `damage`. */
    template <typename Damage>
    juce::MemoryBlock damaged (Damage&& damage) const
    {
        juce::MemoryBlock bytes (component);
        damage (static_cast<uint8_t*> (bytes.getData()));
        return jq04test::withComponentState (valid, bytes);
    }

    void restore (const juce::MemoryBlock& state) { plugin->setStateInformation (state.getData(), (int) state.getSize()); }

    void expectTheValidStateRestoresExactly()
    {
        cutoff->setValueNotifyingHost (0.75f);
        jq04test::expectFiniteAudio (*plugin, kBlock);
        restore (valid);
        juce::MemoryBlock again;
        plugin->getStateInformation (again);
        EXPECT_EQ (again, valid);
    }

    size_t sizeFieldAt() const { return component.getSize() - kMagicSize - sizeof (uint64_t); }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
    juce::AudioProcessorParameter* cutoff = nullptr;
    juce::MemoryBlock valid, component;
    size_t trailerStart = 0;
};
} // namespace

// A size that does not fit the state counts as no trailer: the whole state goes to the
// instrument, whose own block still restores.
TEST_F (HostStateTrailerTest, ASizeThatDoesNotFitLeavesTheInstrumentsOwnStateWhole)
{
    const uint64_t fits = component.getSize() - kMagicSize - 2 * sizeof (uint64_t);
    for (const uint64_t size : { fits + 1, (uint64_t) component.getSize(), (uint64_t) 1 << 31, (uint64_t) 1 << 32,
                                 (uint64_t) 1 << 63, ~(uint64_t) 0, ~(uint64_t) 0 - kMagicSize })
    {
        SCOPED_TRACE (juce::String ((juce::int64) size));
        cutoff->setValueNotifyingHost (0.75f);
        restore (damaged ([&] (uint8_t* bytes) { std::memcpy (bytes + sizeFieldAt(), &size, sizeof (size)); }));
        EXPECT_FLOAT_EQ (cutoff->getValue(), 0.25f);
        jq04test::expectFiniteAudio (*plugin, kBlock);
    }

    expectTheValidStateRestoresExactly();
}

// Every single flipped bit of the trailer's frame: the zero before the private data, its size
// and the magic text. (The private data between is the framework's own value tree, read inside
// the state once the size fits; a damaged count in it makes the framework's reader turn over
// nothing for a while, and a Debug build report each turn, which is not the frame's bound.)
TEST_F (HostStateTrailerTest, SurvivesEveryFlippedBitOfTheTrailersFrame)
{
    std::vector<size_t> frame;
    for (size_t at = trailerStart; at < trailerStart + sizeof (uint64_t); ++at)
        frame.push_back (at);
    for (size_t at = sizeFieldAt(); at < component.getSize(); ++at)
        frame.push_back (at);

    for (const size_t at : frame)
        for (int bit = 0; bit < 8; ++bit)
        {
            SCOPED_TRACE ("byte " + std::to_string (at) + " bit " + std::to_string (bit));
            restore (damaged ([&] (uint8_t* bytes) { bytes[at] ^= (uint8_t) (1u << bit); }));
        }

    jq04test::expectFiniteAudio (*plugin, kBlock);
    expectTheValidStateRestoresExactly();
}
