// The preset document: the writer's exact text, the lenient reader and the rule that turns a
// read preset into normalised parameter values.
#include "PresetTestSupport.h"
#include "presets/NumberText.h"

#include <cmath>
#include <cstdio>

namespace
{
using jq04test::PresetTest;

// The helpers split the work so that writer and reader are tested apart: expected text is built
// without the writer, and reader tests start from literal text. Only the round trip at the end
// joins the two.
class PresetDocumentTest : public PresetTest
{
protected:
    // The default text format decides the declaration, the wrap length and the CRLF line ends, so
    // those are part of what the tests compare.
    juce::String writtenText (const juce::String& name, const juce::String& category, uint32_t unitSeed)
    {
        juce::MemoryOutputStream out;
        createPresetXml (processor.apvts, name, category, unitSeed)->writeTo (out, {});
        return out.toUTF8();
    }

    /** The PARAM lines as the C library prints the current values. */
    juce::String expectedParamLines()
    {
        // Lines follow the order of rangedParametersOf, so the comparison also fixes the order in
        // which the writer emits parameters.
        juce::String lines;
        for (auto* ranged : rangedParametersOf (processor.apvts))
        {
            const auto norm = ranged->getValue();
            // Forty bytes are ample: the longest "%.9g" text has a sign, nine digits, a point and
            // an exponent of at most five characters, 16 in all.
            char value[40], normText[40];
            // Nine significant digits tell any two floats apart, so both numbers can be read back
            // to the very same float.
            std::snprintf (value, sizeof (value), "%.9g", static_cast<double> (ranged->convertFrom0to1 (norm)));
            std::snprintf (normText, sizeof (normText), "%.9g", static_cast<double> (norm));
            lines << "  <PARAM id=\"" << ranged->getParameterID() << "\" value=\"" << value << "\" norm=\""
                  << normText << "\"/>\r\n";
        }
        return lines;
    }

    // EXPECT is used rather than ASSERT because a fatal assertion can only stand in a function
    // returning void. After a failure the caller gets whatever was read so far, at worst an empty
    // record.
    static PresetData read (const juce::String& text)
    {
        PresetData data;
        const auto xml = juce::parseXML (text);
        EXPECT_NE (xml, nullptr) << text;
        if (xml != nullptr)
        {
            EXPECT_TRUE (readPresetXml (*xml, data)) << text;
        }
        return data;
    }
};

// The bytes C2 B7 are U+00B7, which is 183 in decimal and so appears as "&#183;" in the written
// file.
const auto kMiddleDot = juce::String (juce::CharPointer_UTF8 ("\xc2\xb7"));
} // namespace

TEST_F (PresetDocumentTest, WriterProducesTheExactTextWithWrapEscapesAndNumbers)
{
    // setReal takes the value in the parameter's own units, so 4 for "wave" is an index. "age"
    // below is set by its normalised value instead.
    setReal ("cutoff", 0.35f);
    setReal ("sustain", 0.6f);
    setReal ("wave", 4.0f);
    parameter ("age").setValueNotifyingHost (1.0e-5f);

    struct Case
    {
        juce::String name, category;
        uint32_t seed;
        juce::String rootText;
    };

    // The wrap is tested before each attribute, against the bytes written on the current line
    // after the tag name. In the first case the sum is 18 + 13 + 12 + 13 = 56 before `plugin`,
    // which therefore still fits, and 78 after it, so the next one wraps. In the second the
    // escaped name alone takes 45 bytes: 18 + 45 = 63 breaks the line, while the raw name would
    // give 43. The third reaches 61 after `category`, just over the limit.
    const Case cases[] = {
        // The attributes run past 60 bytes only after `plugin`, so the break comes after it. A
        // continuation line is indented by the tag's length plus one, then the attribute's space.
        { "Flute", "", 1,
          "<ZORVEL_JQ04_PRESET formatVersion=\"1\" name=\"Flute\" category=\"\" unitSeed=\"1\" plugin=\"ZORVEL JQ-04\"\r\n"
          "                    pluginVersion=\"0.1.0\">\r\n" },
        // Escapes count towards the line length; the middle dot becomes a character reference.
        { "Tom & \"Jerry\" <1>", "Pad " + kMiddleDot + " Poly", 4294967295u,
          "<ZORVEL_JQ04_PRESET formatVersion=\"1\" name=\"Tom &amp; &quot;Jerry&quot; &lt;1&gt;\"\r\n"
          "                    category=\"Pad &#183; Poly\" unitSeed=\"4294967295\" plugin=\"ZORVEL JQ-04\"\r\n"
          "                    pluginVersion=\"0.1.0\">\r\n" },
        // Any other character outside the plain set, line breaks included, is a reference too.
        { juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9\nNight")), "Keys", 0,
          "<ZORVEL_JQ04_PRESET formatVersion=\"1\" name=\"Caf&#233;&#10;Night\" category=\"Keys\"\r\n"
          "                    unitSeed=\"0\" plugin=\"ZORVEL JQ-04\" pluginVersion=\"0.1.0\">\r\n" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The declaration is followed by an empty line, and the text ends with a line break after
        // the closing tag; a change in either fails every case.
        const auto expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n" + c.rootText + expectedParamLines()
                            + "</ZORVEL_JQ04_PRESET>\r\n";
        EXPECT_EQ (writtenText (c.name, c.category, c.seed), expected);
    }

    // Float error and exponent form as "%.9g" gives them, independently of the C library.
    const auto text = writtenText ("x", "", 1);
    // 0.35 has no exact float, and the nearest one prints as 0.349999994. The literals here would
    // catch an error that the writer and snprintf happened to share.
    EXPECT_TRUE (text.contains ("<PARAM id=\"cutoff\" value=\"0.349999994\" norm=\"0.349999994\"/>"));
    EXPECT_TRUE (text.contains ("<PARAM id=\"sustain\" value=\"0.600000024\" norm=\"0.600000024\"/>"));
    // The index 4 is the top of the range, hence norm 1, and one step is 0.25. That agrees with
    // the next line, where index 3 gives 0.75.
    EXPECT_TRUE (text.contains ("<PARAM id=\"wave\" value=\"4\" norm=\"1\"/>"));
    EXPECT_TRUE (text.contains ("<PARAM id=\"feet\" value=\"3\" norm=\"0.75\"/>"));
    // "%g" changes to exponent form below 1e-4 and writes at least two exponent digits.
    EXPECT_TRUE (text.contains ("<PARAM id=\"age\" value=\"9.99999975e-06\" norm=\"9.99999975e-06\"/>"));
}

TEST_F (PresetDocumentTest, NumberTextsFollowTheCRules)
{
    // The edges of "%.9g" are covered from both sides. 123456789 has nine digits and stays plain,
    // while 1234567890 has ten and takes an exponent; 0.0001 is the smallest power of ten still
    // written plainly. 0.35f is a float widened to double, so its error shows, whereas the double
    // 1.0e-5 prints as a clean "1e-05".
    const struct { double value; const char* text; } formats[] = {
        { 0.0, "0" }, { 3.0, "3" }, { -12.0, "-12" }, { 0.35f, "0.349999994" }, { 1.0e-5, "1e-05" },
        { 123456789.0, "123456789" }, { 1234567890.0, "1.23456789e+09" }, { 0.0001, "0.0001" },
    };
    for (const auto& f : formats)
        EXPECT_EQ (formatNumber (f.value), f.text);

    // Leading white space and one sign are accepted, then digits up to the first other character:
    // "  \t+42x" gives 42 and "0x10" stops at the x with 0. No digits directly after the sign, as
    // in "- 5", also gives 0. Numbers past either end stay at that end instead of wrapping round,
    // as 9223372036854775808, one above the maximum, shows.
    const struct { const char* text; int64_t value; } parses[] = {
        { "4294967295", 4294967295 }, { "-1", -1 }, { "  \t+42x", 42 }, { "abc", 0 }, { "", 0 },
        { "9223372036854775807", INT64_MAX }, { "9223372036854775808", INT64_MAX },
        { "99999999999999999999", INT64_MAX }, { "-9223372036854775808", INT64_MIN },
        { "-99999999999999999999", INT64_MIN }, { "- 5", 0 }, { "0x10", 0 },
    };
    for (const auto& p : parses)
        EXPECT_EQ (parseSaturatingInt64 (p.text), p.value) << p.text;
}

TEST_F (PresetDocumentTest, ReaderAcceptsAnyCaseOfTheRootAndRefusesOtherRoots)
{
    PresetData data;
    // A marker value, to show that a refused root leaves the caller's record as it was.
    data.name = "untouched";
    EXPECT_FALSE (readPresetXml (*juce::parseXML ("<PRESET name=\"x\"/>"), data));
    EXPECT_EQ (data.name, "untouched");

    // Both the root and the PARAM tag are in lower case here. Only tags are matched loosely; the
    // next test shows that attribute names are not.
    const auto lower = read ("<zorvel_jq04_preset name=\"Low\"><param id=\"cutoff\" value=\"0.5\"/></zorvel_jq04_preset>");
    EXPECT_EQ (lower.name, "Low");
    EXPECT_EQ (lower.values.count ("cutoff"), 1u);

    // A root without attributes or children is still a valid preset. The missing seed is reported
    // by the flag, so it can be told from a seed of 0.
    const auto bare = read ("<ZORVEL_JQ04_PRESET/>");
    EXPECT_TRUE (bare.name.isEmpty());
    EXPECT_TRUE (bare.category.isEmpty());
    EXPECT_FALSE (bare.hasUnitSeed);
    EXPECT_TRUE (bare.values.empty());
}

TEST_F (PresetDocumentTest, ReaderIsLenientBelowTheRoot)
{
    // `name` and `Name` are two different attributes to XML, so both may stand in one tag, and
    // only the lower-case one is read.
    const auto data = read (PresetTest::presetText (
        "name=\"N\" category=\"Bass\" Name=\"ignored\"",
        "<PARAM id=\"cutoff\"/>"                                     // no value: skipped
        "<PARAM value=\"0.3\"/><PARAM id=\"\" value=\"0.3\"/>"       // no id: skipped
        "<OTHER id=\"spread\" value=\"0.1\"/>"                       // not a PARAM
        "<PARAM id=\"volume\" value=\"0.8\" norm=\"0.879442182\"/>"
        "<PARAM id=\"volume\" value=\"0.5\"/>"                       // replaces the first wholly
        "<PARAM id=\"sustain\" value=\"junk\" norm=\"\"/>"
        "<PARAM id=\"noSuchParameter\" value=\"1\"/>"));

    EXPECT_EQ (data.name, "N");
    EXPECT_EQ (data.category, "Bass");
    EXPECT_EQ (data.values.count ("cutoff"), 0u);
    EXPECT_EQ (data.values.count (""), 0u);
    EXPECT_EQ (data.values.count ("spread"), 0u);
    EXPECT_EQ (data.values.at ("volume").value, 0.5f);
    // The second "volume" has no norm. Had the entries been merged field by field, the first one's
    // 0.879442182 would survive next to a value of 0.5.
    EXPECT_FALSE (data.values.at ("volume").hasNorm);
    EXPECT_EQ (data.values.at ("volume").norm, 0.0f);
    // Text that is no number reads as 0, and an empty norm still counts as present, since the flag
    // records the attribute and not its content.
    EXPECT_EQ (data.values.at ("sustain").value, 0.0f);
    EXPECT_TRUE (data.values.at ("sustain").hasNorm);
    // The reader knows nothing of the processor's parameters, so unknown ids are kept here;
    // looking values up by parameter is left to normalisedValueFor.
    EXPECT_EQ (data.values.count ("noSuchParameter"), 1u);

    // Entries already in the record stay unless the document replaces them.
    PresetData merged;
    // The fields are value, norm and hasNorm, in that order. Because the reader adds to what is
    // there, a caller that wants one preset alone must pass a fresh record.
    merged.values["cutoff"] = { 0.1f, 0.1f, true };
    merged.values["spread"] = { 0.2f, 0.2f, true };
    readPresetXml (*juce::parseXML ("<ZORVEL_JQ04_PRESET><PARAM id=\"cutoff\" value=\"0.9\"/></ZORVEL_JQ04_PRESET>"), merged);
    EXPECT_EQ (merged.values.at ("cutoff").value, 0.9f);
    EXPECT_EQ (merged.values.at ("spread").value, 0.2f);
}

TEST_F (PresetDocumentTest, UnitSeedTextsReadAsTheLow32BitsOfA64BitNumber)
{
    // The text is first read as a saturating 64-bit number and then cut to 32 bits. "-1" has all
    // bits set and gives 4294967295, and 4294967296 is 2^32, whose low half is 0. The very long
    // numbers stop at INT64_MAX, whose low half is all ones, and INT64_MIN, whose low half is 0.
    const struct { const char* text; uint32_t seed; } cases[] = {
        { "4294967295", 4294967295u }, { "-1", 4294967295u }, { "4294967296", 0u }, { "abc", 0u },
        { " 3900834591", 3900834591u }, { "12abc", 12u }, { "99999999999999999999", 4294967295u },
        { "-99999999999999999999", 0u }, { "", 0u },
    };

    for (const auto& c : cases)
    {
        const auto data = read ("<ZORVEL_JQ04_PRESET unitSeed=\"" + juce::String (c.text) + "\"/>");
        // The mere presence of the attribute counts, even when it is empty or not a number; the
        // seed is then 0.
        EXPECT_TRUE (data.hasUnitSeed) << c.text;
        EXPECT_EQ (data.unitSeed, c.seed) << c.text;
    }
}

TEST_F (PresetDocumentTest, NormalisedValueTakesTheNormOnlyWhereItMapsBackToTheValue)
{
    // "volume" is not linear: 0.8 lies near 0.879 on the normalised scale. The parameter's own
    // conversion supplies the answer expected when the norm is missing or contradicts the value.
    const auto volumeOf08 = parameter ("volume").convertTo0to1 (0.8f);

    // The value decides and the norm only refines it. A norm of 0.3 for "attack" maps back to
    // 0.0711604642 and is taken exactly, but 0.5 for a "volume" of 0.8 does not, so the value is
    // converted instead. Values out of range end at the nearest limit: a "cutoff" of 7 gives 1 and
    // -3 gives 0. For "wave", 2.6 rounds to index 3 and 3 / 4 = 0.75, so a norm of 0.65 changes
    // nothing.
    const struct
    {
        const char* id;
        const char* attributes;
        float expected;
    } cases[] = {
        { "volume", "value=\"0.8\" norm=\"0.879442182\"", 0.879442182f },
        { "volume", "value=\"0.8\" norm=\"0.5\"", volumeOf08 },
        { "volume", "value=\"0.8\"", volumeOf08 },
        { "attack", "value=\"0.0711604642\" norm=\"0.3\"", 0.3f },
        { "lfoSpeed", "value=\"5.97985462\" norm=\"0.6\"", 0.6f }, // tolerance relative above 1
        { "cutoff", "value=\"7\" norm=\"0.2\"", 1.0f },
        { "cutoff", "value=\"-3\"", 0.0f },
        { "cutoff", "value=\"0\" norm=\"-0.5\"", 0.0f },           // norm clamped before the check
        { "cutoff", "value=\"0.5\" norm=\"nan\"", 0.5f },
        { "cutoff", "value=\"nan\" norm=\"0.3\"", 0.8f },          // no number: the default
        { "cutoff", "value=\"inf\"", 1.0f },
        { "wave", "value=\"2.6\" norm=\"0.65\"", 0.75f },          // index 3 whatever the norm
        { "wave", "value=\"2.6\" norm=\"0.75\"", 0.75f },
        { "wave", "value=\"1\" norm=\"0.25\"", 0.25f },
        { "wave", "value=\"1e30\"", 1.0f },
        { "thump", "value=\"0.4\" norm=\"1\"", 0.0f },
        { "pitch", "value=\"0.004\" norm=\"0.5\"", 0.5f },
    };

    for (const auto& c : cases)
    {
        // The attributes are pasted in as they stand, so a row can leave out the norm altogether
        // or give one that is not a number.
        const auto data = read ("<ZORVEL_JQ04_PRESET><PARAM id=\"" + juce::String (c.id) + "\" " + c.attributes
                                + "/></ZORVEL_JQ04_PRESET>");
        const auto result = normalisedValueFor (parameter (c.id), data);
        EXPECT_FLOAT_EQ (result, c.expected) << c.id << " " << c.attributes;
        EXPECT_FALSE (std::isnan (result));
    }

    // Without an entry the parameter's default, unclamped.
    EXPECT_EQ (normalisedValueFor (parameter ("pwmSpeed"), PresetData {}), parameter ("pwmSpeed").getDefaultValue());
}

TEST_F (PresetDocumentTest, WrittenDocumentReadsBackToTheExactNormalisedValues)
{
    // The fixed seed gives the same values in each run, so a failure can be repeated.
    juce::Random random (42);
    for (auto* p : processor.getParameters())
        p->setValueNotifyingHost (random.nextFloat());

    const auto category = "Brass " + kMiddleDot + " Breath";
    const auto data = read (writtenText ("Round trip", category, 3900834591u));

    EXPECT_EQ (data.name, "Round trip");
    EXPECT_EQ (data.category, category);
    // The list's filter compares categories exactly, so the middle dot must come back from its
    // character reference as the same character, or the preset would drop out of its category.
    EXPECT_EQ (data.category, getPresetCategories()[3]);
    EXPECT_EQ (data.unitSeed, 3900834591u);

    for (auto* ranged : rangedParametersOf (processor.apvts))
    {
        // Without a norm the value would be converted back, which may lose the last bit; the exact
        // comparison below depends on the norm being there.
        ASSERT_TRUE (data.values.at (ranged->getParameterID()).hasNorm);
        EXPECT_EQ (normalisedValueFor (*ranged, data), ranged->getValue()) << ranged->getParameterID();
    }
}
