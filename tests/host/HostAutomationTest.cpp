// Host automation with values that are no numbers, or lie outside 0..1, through the real VST3
// interface: sent to each parameter in turn while notes sound, then a valid value.
#include <gtest/gtest.h>

#include "HostedPlugin.h"

#include <bit>
#include <cmath>
#include <limits>
#include <optional>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;
constexpr int kNumOwnParameters = 36;

// The same unit for every instance, so that two instances given the same values drift alike.
std::unique_ptr<juce::AudioPluginInstance> loadUnit (bool poly)
{
    auto plugin = jq04test::loadBuiltPlugin (kRate, kBlock);
    if (plugin == nullptr)
        return nullptr;

    plugin->enableAllBuses();
    plugin->prepareToPlay (kRate, kBlock);

    juce::MemoryBlock state;
    plugin->getStateInformation (state);
    const auto seeded = jq04test::withUnitSeed (state, 11u);
    plugin->setStateInformation (seeded.getData(), (int) seeded.getSize());

    if (poly)
        jq04test::findHostedParameter (*plugin, "Voice Mode")->setValueNotifyingHost (1.0f);
    return plugin;
}

/** Two instances of one unit: `hostile` is sent the hostile values, `plain` what each counts
    as. From the same notes both must give the same samples, every one of them finite, and the
    same saved states. */
class Pair
{
public:
    explicit Pair (bool poly) : hostile (loadUnit (poly)), plain (loadUnit (poly)) {}

    bool loaded() const { return hostile != nullptr && plain != nullptr; }

    float defaultOf (int index) const { return plain->getParameters()[index]->getDefaultValue(); }
    juce::String nameOf (int index) const { return plain->getParameters()[index]->getName (100); }

    void set (int index, float sent, float countsAs)
    {
        hostile->getParameters()[index]->setValueNotifyingHost (sent);
        plain->getParameters()[index]->setValueNotifyingHost (countsAs);
    }

    /** Renders blocks with the events at sample 100 of the first. */
    void play (int blocks, std::initializer_list<juce::MidiMessage> events = {})
    {
        juce::MidiBuffer midi;
        for (const auto& event : events)
            midi.addEvent (event, 100);

        for (int b = 0; b < blocks; ++b)
        {
            const auto a = render (*hostile, midi);
            const auto p = render (*plain, midi);
            midi.clear();

            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < kBlock; ++i)
                {
                    ASSERT_TRUE (std::isfinite (a.getSample (channel, i))) << "block " << b << " channel " << channel << " sample " << i;
                    ASSERT_EQ (a.getSample (channel, i), p.getSample (channel, i)) << "block " << b << " channel " << channel << " sample " << i;
                }
        }
    }

    void expectSameStates()
    {
        juce::MemoryBlock a, p;
        hostile->getStateInformation (a);
        plain->getStateInformation (p);
        EXPECT_EQ (a, p);
    }

private:
    static juce::AudioBuffer<float> render (juce::AudioPluginInstance& plugin, juce::MidiBuffer& midi)
    {
        juce::AudioBuffer<float> buffer (2, kBlock);
        buffer.clear();
        juce::MidiBuffer copy (midi);
        plugin.processBlock (buffer, copy);
        return buffer;
    }

    std::unique_ptr<juce::AudioPluginInstance> hostile, plain;
};

juce::MidiMessage on (int key) { return juce::MidiMessage::noteOn (1, key, (juce::uint8) 100); }
juce::MidiMessage off (int key) { return juce::MidiMessage::noteOff (1, key); }

struct HostileValue
{
    const char* what;
    float sent;
    std::optional<float> countsAs; // none: the parameter's default
};

const HostileValue kHostileValues[] = {
    { "NaN", std::numeric_limits<float>::quiet_NaN(), std::nullopt },
    { "negative NaN with a payload", std::bit_cast<float> (0xFFC01234u), std::nullopt },
    { "+infinity", std::numeric_limits<float>::infinity(), 1.0f },
    { "-infinity", -std::numeric_limits<float>::infinity(), 0.0f },
    { "-0.5", -0.5f, 0.0f },
    { "1.5", 1.5f, 1.0f },
};
} // namespace

// NaN counts as the parameter's default, any other value outside 0..1 (infinities included) as
// the nearest end of the range: the notes before, during and after sound as with that value,
// every sample finite. The state saved at once (which first hands the value to the wrapper's
// controller, and so to the parameter a second way) holds no such value either, and the valid
// value sent afterwards takes effect as usual.
TEST (HostAutomationTest, EveryParameterTakesHostileValuesAsItsDefaultOrTheNearestEnd)
{
    // A valid value first: a default set through the normalised value is not always the very
    // value a new instance starts with (a skewed range rounds it), so both start off it. Not
    // the random positions of STEREO: those differ between two instances.
    constexpr float kValid = 0.9f;

    for (const bool poly : { false, true })
    {
        Pair pair (poly);
        ASSERT_TRUE (pair.loaded()) << "cannot load " << JQ04_VST3_BUNDLE;

        for (int index = 0; index < kNumOwnParameters; ++index)
        {
            pair.set (index, kValid, kValid);
            pair.play (1);

            for (const auto& value : kHostileValues)
            {
                SCOPED_TRACE (juce::String (poly ? "POLY, " : "MONO, ") + pair.nameOf (index) + ", " + value.what);

                pair.play (1, { on (60) });
                pair.set (index, value.sent, value.countsAs.value_or (pair.defaultOf (index)));
                pair.expectSameStates();
                pair.play (1);
                pair.play (1, { on (64) });
                pair.play (1, { off (60), off (64), on (67) });

                pair.set (index, kValid, kValid);
                pair.play (1, { off (67), on (72) });
                pair.play (1, { off (72) });
                if (testing::Test::HasFatalFailure())
                    return;
            }
            pair.expectSameStates();

            // The next parameter is heard with this one as a new instance has it.
            pair.set (index, pair.defaultOf (index), pair.defaultOf (index));
        }
    }
}
