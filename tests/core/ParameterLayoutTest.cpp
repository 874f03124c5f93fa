/*
 * Pins what a host sees of the processor's parameters: their order, texts and defaults, and the
 * mapping between real units and the 0 to 1 range that automation uses. Each test gets a fresh
 * fixture with its own newly built processor, so values read before any change are those the
 * constructor left. The tests look parameters up by ID and check the conversions in both
 * directions against fixed numbers, so a changed range, skew or choice list fails here.
 */
#include <gtest/gtest.h>

#include "ParameterLayout.h"
#include "PluginProcessor.h"

namespace
{
struct ExpectedParameter
{
    const char* id;
    const char* name;
    // Compared after conversion from the normalised default, so feet holds index 3 here while its
    // normalised default is 0.75.
    float defaultValue; // real units (choice index, switch 0/1)
    const char* label;
};

// The whole layout, in host order.
const ExpectedParameter kExpected[] = {
    { "wave", "Wave", 3, "" },               { "feet", "Feet", 3, "" },
    { "pitch", "Pitch", 0, "st" },           { "tune", "Fine", 0, "ct" },
    { "glide", "Glissando", 0, "s" },        { "pwmSpeed", "PWM Speed", 2, "Hz" },
    { "cutoff", "Cutoff", 0.8f, "" },        { "filterMode", "Model", 0, "" },
    { "resonance", "Resonance", 0, "" },     { "resonanceC", "Resonance (Mk II)", 0.2f, "" },
    { "vcfEgDepth", "VCF EG Depth", 0, "" }, { "breathVcf", "Breath VCF", 0, "" },
    { "attack", "Attack", 0.01f, "s" },      { "decay", "Decay", 0.2f, "s" },
    { "sustain", "Sustain", 0.8f, "" },      { "release", "Release", 0.2f, "s" },
    { "vcaEgDepth", "VCA EG Depth", 0.2f, "" }, { "vcaMode", "VCA Mode", 0, "" },
    { "breathVca", "Breath VCA", 0, "" },    { "volume", "Volume", 0.8f, "" },
    { "lfoSpeed", "LFO Speed", 5, "Hz" },    { "modDepth", "Modulation", 0, "" },
    { "modDest", "Mod Dest", 0, "" },        { "voiceMode", "Voice Mode", 0, "" },
    { "panMode", "Pan Mode", 0, "" },        { "spread", "Spread", 0.6f, "" },
    { "age", "Age", 0, "" },                 { "noiseFloor", "Noise Floor", 1, "" },
    { "glideRelease", "Glide on Release", 0, "" }, { "vcfKeyTrack", "VCF Key Track", 0, "" },
    { "vcfKeyTune", "VCF Key Track II", 0, "" }, { "egLoop", "EG Loop", 0, "" },
    { "lfoAudio", "LFO Audio Rate", 0, "" }, { "thump", "Key-off Thump", 1, "" },
    { "vcaRankMkI", "Hi Pass (Mk I)", 0, "" }, { "vcaRankMkII", "Hi Pass (Mk II)", 1, "" },
};

class ParameterLayoutTest : public testing::Test
{
protected:
    ZORVELJQ04Processor processor;

    juce::RangedAudioParameter& parameter (const char* id)
    {
        auto* p = processor.apvts.getParameter (id);
        EXPECT_NE (p, nullptr) << id;
        return *p;
    }

    // Takes a normalised position and returns real units through the parameter's own range, skew
    // included: volume at 0.5 gives 0.3, not the arithmetic middle.
    float valueAt (const char* id, float normalised)
    {
        return parameter (id).convertFrom0to1 (normalised);
    }
};
} // namespace

// Rows are matched by position, so a parameter inserted in the middle of the layout makes each
// later row fail too. The size is asserted first because the loop indexes kExpected with the
// processor's own count.
TEST_F (ParameterLayoutTest, ListsAll36InLayoutOrderWithNamesDefaultsAndLabels)
{
    const auto& params = processor.getParameters();
    ASSERT_EQ (params.size(), 36);

    for (int i = 0; i < params.size(); ++i)
    {
        const auto& expected = kExpected[i];
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (p, nullptr);
        SCOPED_TRACE (expected.id);
        EXPECT_EQ (p->getParameterID(), expected.id);
        EXPECT_EQ (p->getVersionHint(), 1);
        // The argument is a maximum length; 100 is longer than any name in the table, so nothing
        // is cut off.
        EXPECT_EQ (p->getName (100), expected.name);
        EXPECT_EQ (p->getLabel(), expected.label);
        EXPECT_NEAR (p->convertFrom0to1 (p->getDefaultValue()), expected.defaultValue, 1e-6f);
        // The current value must equal the default as well: building the processor may not move a
        // parameter.
        EXPECT_NEAR (p->convertFrom0to1 (p->getValue()), expected.defaultValue, 1e-6f);
        EXPECT_TRUE (p->isAutomatable());
    }
}

TEST_F (ParameterLayoutTest, SkewedRangesPutTheirCentreAtHalfAndEndsAtZeroAndOne)
{
    struct Case { const char* id; float start, centre, end; };
    const Case cases[] = {
        { "attack", 0.00396f, 0.4f, 4.4f },  { "decay", 0.00396f, 0.4f, 4.4f },
        { "release", 0.00396f, 0.4f, 4.4f }, { "lfoSpeed", 0.418f, 4.0f, 19.5f },
        { "volume", 0.0f, 0.3f, 1.0f },      { "glide", 0.0f, 0.8f, 6.0f },
        { "pwmSpeed", 0.435f, 1.8944f, 8.25f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        EXPECT_FLOAT_EQ (valueAt (c.id, 0.0f), c.start);
        // The centre passes through a power function, so it gets a wider tolerance than the two
        // ends, where 0 and 1 stay unchanged under any skew.
        EXPECT_NEAR (valueAt (c.id, 0.5f), c.centre, 1e-4f);
        EXPECT_FLOAT_EQ (valueAt (c.id, 1.0f), c.end);
    }
}

TEST_F (ParameterLayoutTest, ValuesAndNormalisedValuesMatchTheFactoryPresetPairs)
{
    struct Case { const char* id; float value, normalised; };
    const Case cases[] = {
        { "volume", 0.8f, 0.879442182f },        { "attack", 0.0711604642f, 0.3f },
        { "pwmSpeed", 0.464652281f, 0.1f },      { "lfoSpeed", 5.97985462f, 0.6f },
        { "glide", 0.0557598913f, 0.2f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        EXPECT_NEAR (parameter (c.id).convertTo0to1 (c.value), c.normalised, 1e-6f);
        // The tolerance is relative because the values run from about 0.056 to 5.98. Attack at 0.3
        // traces as 0.00396 + 4.39604 * 0.3^(1 / 0.287978), about 0.07116.
        EXPECT_NEAR (valueAt (c.id, c.normalised), c.value, c.value * 1e-5f);
    }
}

// A skew that puts the centre at half is ln 0.5 / ln ((centre - start) / (end - start)). For
// volume that is ln 0.5 / ln 0.3 = 0.575717; for glide the ratio is 0.8 / 6, which gives 0.344010.
TEST_F (ParameterLayoutTest, SkewsFollowTheCentreRule)
{
    auto skewOf = [this] (const char* id) { return parameter (id).getNormalisableRange().skew; };
    EXPECT_NEAR (skewOf ("glide"), 0.344010f, 1e-6f);
    EXPECT_NEAR (skewOf ("pwmSpeed"), 0.413074f, 1e-6f);
    EXPECT_NEAR (skewOf ("attack"), 0.287978f, 1e-6f);
    EXPECT_NEAR (skewOf ("volume"), 0.575717f, 1e-6f);
    EXPECT_NEAR (skewOf ("lfoSpeed"), 0.414357f, 1e-6f);
    EXPECT_FLOAT_EQ (skewOf ("cutoff"), 1.0f);
}

TEST_F (ParameterLayoutTest, IntervalsSnapPitchAndTuneOnly)
{
    EXPECT_FLOAT_EQ (parameter ("pitch").getNormalisableRange().interval, 0.01f);
    EXPECT_FLOAT_EQ (parameter ("tune").getNormalisableRange().interval, 0.1f);
    // Snapping rounds to the nearest step, so 1.234 becomes 1.23 with a step of 0.01. An interval
    // of 0, as on cutoff, means no steps.
    EXPECT_NEAR (parameter ("pitch").getNormalisableRange().snapToLegalValue (1.234f), 1.23f, 1e-5f);
    EXPECT_NEAR (parameter ("tune").getNormalisableRange().snapToLegalValue (12.34f), 12.3f, 1e-4f);
    EXPECT_FLOAT_EQ (parameter ("cutoff").getNormalisableRange().interval, 0.0f);
}

// An index is divided by the last index, so the length of a choice list is part of the mapping.
// Feet index 3 of 0 to 4 gives 0.75; with one more choice the same index would give 0.6.
TEST_F (ParameterLayoutTest, ChoicesNormaliseAsIndexOverLastIndex)
{
    EXPECT_FLOAT_EQ (parameter ("panMode").convertTo0to1 (1.0f), 0.5f);
    EXPECT_FLOAT_EQ (parameter ("vcaRankMkII").getDefaultValue(), 0.5f);
    EXPECT_FLOAT_EQ (parameter ("feet").getDefaultValue(), 0.75f);
    EXPECT_FLOAT_EQ (parameter ("filterMode").convertTo0to1 (1.0f), 1.0f);
    EXPECT_EQ (parameter ("vcaRankMkI").getCurrentValueAsText(), "90 Hz");
    EXPECT_EQ (parameter ("vcaRankMkII").getCurrentValueAsText(), "50 Hz");
    EXPECT_EQ (makeHiPassChoices(), juce::StringArray ({ "90 Hz", "50 Hz", "7.8 Hz" }));
}

TEST_F (ParameterLayoutTest, UnknownOrMiscasedIdsFindNothing)
{
    // The lookup is case-sensitive and goes by ID: "Wave" is the display name of the parameter
    // whose ID is "wave".
    EXPECT_EQ (processor.apvts.getParameter ("Wave"), nullptr);
    EXPECT_EQ (processor.apvts.getParameter ("nothing"), nullptr);
}
