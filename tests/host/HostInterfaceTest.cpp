// What a VST3 host sees of the built bundle.
#include <gtest/gtest.h>

#include "HostedPlugin.h"

#include <cmath>

namespace
{
// Compares what the loaded bundle reports to a host with fixed expectations: its description,
// channel layouts, parameter names, defaults and value ranges, and its output when no note is
// played. Each test gets a newly loaded instance from SetUp, so a default can be read as the
// current value and no test depends on another. Parameters are reached by position through
// parameterAt or by name through findHostedParameter.
class HostInterfaceTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the bodies can use the
        // plug-in without a null check.
        plugin = jq04test::loadBuiltPlugin();
        ASSERT_NE (plugin, nullptr) << "cannot load " << JQ04_VST3_BUNDLE;
    }

    // The instrument's own parameters come first; the wrapper appends Bypass and the
    // hidden MIDI controller parameters after them.
    juce::AudioProcessorParameter* parameterAt (int index) { return plugin->getParameters()[index]; }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
};

// The position in this list is the parameter's index in the host, and the defaults table further
// down refers to the same positions: 12 is Attack, 19 is Volume. Inserting or moving a name shifts
// those indices too.
const char* const kNames[] = {
    "Wave", "Feet", "Pitch", "Fine", "Glissando", "PWM Speed", "Cutoff", "Model", "Resonance",
    "Resonance (Mk II)", "VCF EG Depth", "Breath VCF", "Attack", "Decay", "Sustain", "Release",
    "VCA EG Depth", "VCA Mode", "Breath VCA", "Volume", "LFO Speed", "Modulation", "Mod Dest",
    "Voice Mode", "Pan Mode", "Spread", "Age", "Noise Floor", "Glide on Release", "VCF Key Track",
    "VCF Key Track II", "EG Loop", "LFO Audio Rate", "Key-off Thump", "Hi Pass (Mk I)", "Hi Pass (Mk II)",
};
} // namespace

TEST_F (HostInterfaceTest, IsAnInstrumentNamedZorvelThatTakesMidi)
{
    const auto description = plugin->getPluginDescription();
    EXPECT_EQ (description.name, "ZORVEL JQ-04");
    EXPECT_EQ (description.manufacturerName, "ZORVEL");
    EXPECT_TRUE (description.isInstrument);
    EXPECT_EQ (description.version, "0.1.0");
    EXPECT_TRUE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
    EXPECT_EQ (plugin->getTotalNumInputChannels(), 0);
    EXPECT_EQ (plugin->getTotalNumOutputChannels(), 2);
}

TEST_F (HostInterfaceTest, OutputIsStereoOrMonoNeverSurround)
{
    // Describes a layout with a single output bus and no input bus, as suits an instrument.
    auto layoutWith = [] (const juce::AudioChannelSet& set)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.outputBuses.add (set);
        return layout;
    };

    EXPECT_TRUE (plugin->checkBusesLayoutSupported (layoutWith (juce::AudioChannelSet::stereo())));
    EXPECT_TRUE (plugin->checkBusesLayoutSupported (layoutWith (juce::AudioChannelSet::mono())));
    EXPECT_FALSE (plugin->checkBusesLayoutSupported (layoutWith (juce::AudioChannelSet::create5point1())));
}

TEST_F (HostInterfaceTest, Lists36ParametersInLayoutOrderWithTheirDefaults)
{
    // At least 36 and not exactly 36, because the wrapper's own parameters follow.
    ASSERT_GE (plugin->getParameters().size(), 36);

    for (int i = 0; i < 36; ++i)
    {
        auto* p = parameterAt (i);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getName (100), kNames[i]) << "parameter " << i;
    }

    // Choices and switches by their texts, continuous parameters by their values.
    struct Default { int index; const char* text; double value; };
    // A null text selects the numeric comparison, and `value` is then what counts. For example {
    // 19, nullptr, 0.8 } expects Volume's text to read as 0.8, while { 7, "Mark I", 0 } compares
    // the text and ignores the 0.
    const Default defaults[] = {
        { 0, "Sawtooth", 0 }, { 1, "8'", 0 }, { 7, "Mark I", 0 }, { 17, "ENV", 0 }, { 23, "MONO", 0 },
        { 27, "On", 0 }, { 28, "Off", 0 }, { 33, "On", 0 }, { 34, "90 Hz", 0 }, { 35, "50 Hz", 0 },
        { 12, nullptr, 0.01 }, { 19, nullptr, 0.8 }, { 5, nullptr, 2.0 }, { 6, nullptr, 0.8 },
        { 25, nullptr, 0.6 }, { 16, nullptr, 0.2 }, { 20, nullptr, 5.0 },
    };
    for (const auto& d : defaults)
    {
        auto* p = parameterAt (d.index);
        ASSERT_NE (p, nullptr);
        // The default is normalised, so it is turned into the displayed text first. getDoubleValue
        // then reads the number at the start of that text.
        const auto text = p->getText (p->getDefaultValue(), 100);
        if (d.text != nullptr)
            EXPECT_EQ (text, d.text) << kNames[d.index];
        else
            EXPECT_NEAR (text.getDoubleValue(), d.value, 1e-5) << kNames[d.index];
        // Also checks that the new instance really stands at its defaults, not merely that it
        // reports them.
        EXPECT_FLOAT_EQ (p->getValue(), p->getDefaultValue()) << kNames[d.index];
    }
}

TEST_F (HostInterfaceTest, SkewedParametersMapNormalisedValuesAsTheirCentres)
{
    struct Case { const char* name; double atZero, atHalf, atOne; };
    // The middle column is the value at normalised 0.5, which a linear range would put halfway:
    // Attack would give about 2.2 there, but its skew gives 0.4. PWM Speed's 1.8944 is the
    // geometric mean of its ends, the square root of 0.435 * 8.25, rounded to four places, which
    // fits the wider tolerance of 1e-4 at the centre.
    const Case cases[] = {
        { "Attack", 0.00396, 0.4, 4.4 },  { "Decay", 0.00396, 0.4, 4.4 },   { "Release", 0.00396, 0.4, 4.4 },
        { "LFO Speed", 0.418, 4.0, 19.5 }, { "Volume", 0.0, 0.3, 1.0 },      { "Glissando", 0.0, 0.8, 6.0 },
        { "PWM Speed", 0.435, 1.8944, 8.25 },
    };

    for (const auto& c : cases)
    {
        auto* p = jq04test::findHostedParameter (*plugin, c.name);
        ASSERT_NE (p, nullptr) << c.name;
        if (p == nullptr)
            continue;
        // Asks for the text of a given normalised value, so the parameter itself is not moved.
        EXPECT_NEAR (p->getText (0.0f, 100).getDoubleValue(), c.atZero, 1e-5) << c.name;
        EXPECT_NEAR (p->getText (0.5f, 100).getDoubleValue(), c.atHalf, 1e-4) << c.name;
        EXPECT_NEAR (p->getText (1.0f, 100).getDoubleValue(), c.atOne, 1e-5) << c.name;
    }
}

TEST_F (HostInterfaceTest, RendersSilentFiniteBlocksWithoutNotes)
{
    plugin->prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;

    // The buffer is cleared before each block, so whatever is found afterwards was written by the
    // plug-in. The limit is 1e-3 and not zero because Noise Floor is on by default.
    for (int block = 0; block < 4; ++block)
    {
        buffer.clear();
        plugin->processBlock (buffer, midi);
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                const auto x = buffer.getSample (ch, i);
                ASSERT_TRUE (std::isfinite (x));
                ASSERT_LT (std::abs (x), 1e-3f);
            }
    }
    plugin->releaseResources();
}
