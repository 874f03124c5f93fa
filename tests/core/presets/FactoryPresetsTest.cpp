// The factory presets: their stored texts against the preset tables, and what loading them
// gives.
#include "PresetTestSupport.h"
#include "presets/FactoryPresets.h"

#include <cstdio>
#include <map>

namespace
{
using jq04test::PresetTest;

// The 21 parameters whose values differ between the presets, in layout order.
const char* const kVaryingIds[] = {
    "wave", "feet", "glide", "pwmSpeed", "cutoff", "filterMode", "resonance", "resonanceC", "vcfEgDepth",
    "attack", "decay", "sustain", "release", "vcaEgDepth", "volume", "lfoSpeed", "modDepth", "modDest",
    "voiceMode", "panMode", "vcfKeyTrack",
};

// One preset as the tests expect it, written out apart from the stored document so that the two
// can be checked against each other. values runs parallel to kVaryingIds: values[i] is the text
// for kVaryingIds[i], and both must keep the same length, since expectedDocument walks them with
// one index.
struct FactoryRow
{
    const char* fileName;
    const char* name;
    const char* category; // UTF-8
    uint32_t unitSeed;
    const char* values[21]; // value texts of kVaryingIds
};

const FactoryRow kRows[] = {
    { "01_MkI_Flute.jq04preset", "Flute", "Brass \xc2\xb7 Breath", 1852292497u, { "4", "3", "0", "0.593786238", "0.35", "0", "0", "0.2", "0.6", "0.0711604642", "0.0396393117", "1", "0.0396393117", "1", "0.8", "4", "0.1", "0", "0", "0", "0" } },
    { "02_MkI_Violin.jq04preset", "Violin", "Pad \xc2\xb7 Poly", 2199177943u, { "3", "4", "0.00743465217", "0.464652281", "0.6", "0", "0", "0.2", "0.5", "0.0203998466", "0.0203998466", "1", "0.0100141014", "0.9", "0.8", "5.97985462", "0.15", "0", "0", "0", "0" } },
    { "03_MkI_Trumpet.jq04preset", "Trumpet", "Brass \xc2\xb7 Breath", 1199257113u, { "3", "3", "0.00743465217", "0.464652281", "0.5", "0", "1", "0.2", "0.6", "0.0396393117", "0.0711604642", "0.6", "0.0100141014", "0.9", "0.8", "0.810416314", "0.1", "0", "0", "0", "0" } },
    { "04_MkI_Synth_Clav.jq04preset", "Synth Clav", "Keys", 1105548399u, { "1", "2", "0.00743465217", "0.464652281", "0.4", "0", "1", "0.2", "0.5", "0.00544106861", "0.0711604642", "0.1", "0.0100141014", "0.9", "0.726791432", "8.48639871", "0", "0", "0", "0", "0" } },
    { "05_MkI_Solo_Lead.jq04preset", "Solo Lead", "Lead", 501288295u, { "3", "3", "0.0557598913", "2.70414269", "0.6", "0", "0", "0.2", "0.8", "0.00544106861", "0.749884474", "0.5", "0.4", "1", "0.690974437", "5.97985462", "0", "0", "0", "0", "0" } },
    { "06_MkI_Synth_Bass.jq04preset", "Synth Bass", "Bass", 2447351313u, { "2", "2", "0.00743465217", "2.70414269", "0.5", "0", "0", "0.2", "0.4", "0.00544106861", "0.118734152", "0.2", "0.186442131", "1", "0.8", "8.48639871", "0", "0", "0", "0", "0" } },
    { "07_MkI_Brass_Pad.jq04preset", "Brass Pad", "Brass \xc2\xb7 Breath", 1788144551u, { "3", "3", "0", "0.464652281", "0.45", "0", "0", "0.2", "0.6", "0.0711604642", "0.186442131", "0.7", "0.0711604642", "0.8", "0.470450871", "4", "0.08", "0", "1", "1", "0" } },
    { "08_MkI_Organ.jq04preset", "Organ", "Keys", 417846465u, { "2", "3", "0", "0.464652281", "0.7", "0", "0", "0.2", "0", "0.00396", "0.00396", "1", "0.00409342973", "0.8", "0.245153805", "4", "0", "0", "1", "0", "0" } },
    { "09_MkI_Strings.jq04preset", "Strings", "Pad \xc2\xb7 Poly", 2256536881u, { "3", "3", "0", "0.464652281", "0.4", "0", "0", "0.2", "0.3", "0.749884474", "0.4", "0.8", "0.749884474", "0.8", "0.432507552", "4", "0.12", "0", "1", "1", "0" } },
    { "10_MkI_Noise_Hit.jq04preset", "Noise Hit", "FX \xc2\xb7 Noise", 872582383u, { "3", "0", "0", "0.464652281", "0.7", "0", "1", "0.2", "0.9", "0.00396", "0.27865249", "0", "0.0203998466", "1", "0.8", "4", "0", "0", "0", "0", "0" } },
    { "11_MkI_Wind.jq04preset", "Wind", "FX \xc2\xb7 Noise", 1865699793u, { "3", "0", "0", "0.464652281", "0.45", "0", "1", "0.2", "0.3", "1.27795193", "0.4", "1", "0.749884474", "1", "0.8", "0.613985081", "0.7", "1", "0", "0", "0" } },
    { "12_MkII_Fat_Bass.jq04preset", "Fat Bass", "Bass", 1510203143u, { "2", "2", "0", "0.464652281", "0.35", "1", "0", "0.35", "0.6", "0.00396", "0.118734152", "0.3", "0.0203998466", "1", "0.8", "4", "0", "0", "0", "0", "0" } },
    { "13_MkII_Acid_Bass.jq04preset", "Acid Bass", "Bass", 3563109259u, { "3", "2", "0.0557598913", "0.464652281", "0.3", "1", "0", "0.8", "0.7", "0.00396", "0.4", "0.1", "0.00544106861", "1", "0.8", "4", "0", "0", "0", "0", "0" } },
    { "14_MkII_Squelch_Lead.jq04preset", "Squelch Lead", "Lead", 463452681u, { "3", "3", "0.0241623227", "0.464652281", "0.4", "1", "0", "0.7", "0.8", "0.00409342973", "0.4", "0.4", "0.0711604642", "1", "0.8", "5.97985462", "0.1", "0", "0", "0", "0" } },
    { "15_MkII_Ladder_Flute.jq04preset", "Ladder Flute", "Brass \xc2\xb7 Breath", 1275400683u, { "4", "3", "0", "0.593786238", "0.4", "1", "0", "0.5", "0.5", "0.0711604642", "0.0711604642", "0.9", "0.0711604642", "1", "0.8", "4", "0.1", "0", "0", "0", "0" } },
    { "16_MkII_Ladder_Whistle.jq04preset", "Ladder Whistle", "Lead", 1113126337u, { "4", "3", "0", "0.464652281", "0.5", "1", "0", "1", "0", "0.00544106861", "0.0711604642", "1", "0.0203998466", "1", "0.8", "4", "0", "0", "0", "0", "1" } },
    { "17_MkII_Hollow_Pad.jq04preset", "Hollow Pad", "Pad \xc2\xb7 Poly", 1642355315u, { "0", "3", "0", "0.707533245", "0.5", "1", "0", "0.3", "0.2", "0.749884474", "0.4", "0.8", "0.749884474", "0.8", "0.533899766", "4", "0", "0", "1", "1", "0" } },
    { "18_MkII_Brass_II.jq04preset", "Brass II", "Brass \xc2\xb7 Breath", 829046359u, { "3", "3", "0", "0.464652281", "0.45", "1", "0", "0.4", "0.6", "0.0396393117", "0.186442131", "0.6", "0.0396393117", "0.8", "0.450858913", "4", "0.08", "0", "1", "1", "0" } },
    { "19_MkII_Clav_II.jq04preset", "Clav II", "Keys", 3177875873u, { "1", "2", "0", "0.464652281", "0.5", "1", "0", "0.5", "0.7", "0.00396", "0.27865249", "0.15", "0.00544106861", "0.9", "0.8", "8.48639871", "0", "0", "0", "0", "0" } },
    { "20_MkII_Organ_II.jq04preset", "Organ II", "Keys", 1372857237u, { "2", "3", "0", "0.464652281", "0.7", "1", "0", "0.15", "0", "0.00396", "0.00396", "1", "0.00409342973", "0.8", "0.306377012", "4", "0", "0", "1", "0", "0" } },
    { "21_MkII_Resonant_Sweep.jq04preset", "Resonant Sweep", "FX \xc2\xb7 Noise", 3468229931u, { "3", "3", "0", "0.464652281", "0.3", "1", "0", "0.85", "0", "0.00544106861", "0.0711604642", "1", "0.186442131", "0.9", "0.8", "0.613985081", "0.7", "1", "0", "0", "0" } },
    { "22_MkII_Noise_Riser.jq04preset", "Noise Riser", "FX \xc2\xb7 Noise", 3900834591u, { "3", "0", "0", "0.464652281", "0.3", "1", "0", "0.6", "1", "2.50413156", "0.4", "1", "0.4", "1", "0.8", "4", "0", "0", "0", "0", "0" } },
    { "23_MkII_Strings_II.jq04preset", "Strings II", "Pad \xc2\xb7 Poly", 1409405451u, { "3", "3", "0", "0.464652281", "0.4", "1", "0", "0.2", "0.3", "0.749884474", "0.4", "0.8", "0.749884474", "0.8", "0.483790633", "4", "0.12", "0", "1", "1", "0" } },
};

// The value texts of the parameters that all presets share.
const std::map<juce::String, const char*> kSharedValues = {
    { "pitch", "0" }, { "tune", "0" }, { "breathVcf", "0" }, { "vcaMode", "0" }, { "breathVca", "0" },
    { "spread", "0.6" }, { "age", "0" }, { "noiseFloor", "1" }, { "glideRelease", "0" }, { "vcfKeyTune", "0" },
    { "egLoop", "0" }, { "lfoAudio", "0" }, { "thump", "1" }, { "vcaRankMkI", "0" }, { "vcaRankMkII", "1" },
};

// Pairs of value=norm that normText splits at the spaces, so each piece of the literal but the
// last has to end in one. Attack, decay and release share the list; a value text new to one of
// those columns in kRows needs its pair here, spelled the same.
const char* const kEnvelopeNorms = "0.00396=0 0.00409342973=0.05 0.00544106861=0.1 0.0100141014=0.15 "
                                   "0.0203998466=0.2 0.0396393117=0.25 0.0711604642=0.3 0.118734152=0.35 "
                                   "0.186442131=0.4 0.27865249=0.45 0.4=0.5 0.749884474=0.6 1.27795193=0.7 "
                                   "2.50413156=0.85";

// Value text to norm text of the skewed parameters.
const std::map<juce::String, juce::String> kSkewedNorms = {
    { "glide", "0=0 0.00743465217=0.1 0.0241623227=0.15 0.0557598913=0.2" },
    { "pwmSpeed", "0.464652281=0.1 0.593786238=0.2 0.707533245=0.25 2.70414269=0.6" },
    { "attack", kEnvelopeNorms }, { "decay", kEnvelopeNorms }, { "release", kEnvelopeNorms },
    { "volume", "0.245153805=0.445132867 0.306377012=0.506091602 0.432507552=0.617213636 "
                "0.450858913=0.632157726 0.470450871=0.647829945 0.483790633=0.658342738 "
                "0.533899766=0.69677736 0.690974437=0.808305606 0.726791432=0.832168581 0.8=0.879442182" },
    { "lfoSpeed", "0.613985081=0.15 0.810416314=0.2 4=0.5 5.97985462=0.6 8.48639871=0.7" },
};

// How many choices each stepped parameter has. The norm is the index divided by the count less
// one, so a count has to be at least 2, and a wrong one shifts the norm of every choice above 0.
const std::map<juce::String, int> kChoiceCounts = {
    { "wave", 5 }, { "feet", 5 }, { "filterMode", 2 }, { "resonance", 2 }, { "vcaMode", 2 }, { "modDest", 2 },
    { "voiceMode", 2 }, { "panMode", 3 }, { "vcaRankMkI", 3 }, { "vcaRankMkII", 3 },
};

// Gives the norm attribute that belongs to a value text, trying the cases in turn: centred,
// choice, skewed, and last the plain ranges. It works from the tables above and not from the
// plugin's own ranges, so the expectation does not move when a range there changes.
juce::String normText (const juce::String& id, const juce::String& value)
{
    // Both have the value 0 in kSharedValues, the middle of their range. The value is not looked
    // at, so any other one would need a rule of its own.
    if (id == "pitch" || id == "tune")
        return "0.5";

    if (const auto choice = kChoiceCounts.find (id); choice != kChoiceCounts.end())
    {
        char text[16];
        // The cast keeps the division out of integers, where 3 / 4 would give 0. %g drops trailing
        // zeros: feet 3 of 5 choices gives 0.75, panMode 1 of 3 gives 0.5, wave 4 of 5 gives 1.
        std::snprintf (text, sizeof (text), "%g", value.getIntValue() / static_cast<double> (choice->second - 1));
        return text;
    }

    if (const auto skewed = kSkewedNorms.find (id); skewed != kSkewedNorms.end())
    {
        // The value is matched as text and not as a number, so no rounding comes in: for glide,
        // 0.0241623227 finds the pair that ends in 0.15.
        for (const auto& pair : juce::StringArray::fromTokens (skewed->second, " ", ""))
            if (pair.upToFirstOccurrenceOf ("=", false, false) == value)
                return pair.fromFirstOccurrenceOf ("=", false, false);
        // ADD_FAILURE records the gap without stopping, so the value itself is returned as the
        // norm and the remaining presets are still compared.
        ADD_FAILURE() << "no norm for " << id << " " << value;
    }

    return value; // unskewed 0..1 ranges and switches
}

class FactoryPresetsTest : public PresetTest
{
protected:
    // Read from the live processor, so the expected order is the one in which the plugin lays out
    // its parameters; one added or moved there makes the stored documents fail.
    juce::StringArray layoutIds()
    {
        juce::StringArray ids;
        for (auto* p : rangedParametersOf (processor.apvts))
            ids.add (p->getParameterID());
        return ids;
    }

    /** The document text that the tables give for a row. */
    juce::String expectedDocument (const FactoryRow& row)
    {
        // The shared texts go in first and the row's own on top: 15 + 21 = 36 parameters. An id
        // present in both tables would take the row's text.
        std::map<juce::String, juce::String> values (kSharedValues.begin(), kSharedValues.end());
        for (size_t i = 0; i < std::size (kVaryingIds); ++i)
            values[kVaryingIds[i]] = row.values[i];

        // The whole layout counts, since the result is compared byte for byte: CRLF line ends, an
        // empty line after the declaration, and 20 spaces that put plugin right under
        // formatVersion. The name and category go in as they are, so a text with an ampersand or a
        // double quote would need escaping first. The category is read as UTF-8 because its middle
        // dot takes two bytes.
        juce::String text;
        text << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
             << "<ZORVEL_JQ04_PRESET formatVersion=\"1\" name=\"" << row.name << "\" category=\""
             << juce::String (juce::CharPointer_UTF8 (row.category)) << "\" unitSeed=\"" << juce::String (row.unitSeed)
             << "\"\r\n" << juce::String::repeatedString (" ", 20)
             << "plugin=\"ZORVEL JQ-04\" pluginVersion=\"0.1.0\">\r\n";
        // The map is sorted by id, so the order has to come from layoutIds. at throws for an id
        // that neither table knows, which fails the test instead of writing an empty value.
        for (const auto& id : layoutIds())
            text << "  <PARAM id=\"" << id << "\" value=\"" << values.at (id) << "\" norm=\""
                 << normText (id, values.at (id)) << "\"/>\r\n";
        text << "</ZORVEL_JQ04_PRESET>\r\n";
        return text;
    }
};
} // namespace

TEST_F (FactoryPresetsTest, StoredTextsAreExactlyWhatThePresetTablesGive)
{
    // The loop below reads both tables with one index, so their sizes have to match before it
    // starts.
    ASSERT_EQ (std::size (kRows), factoryPresetTable.size());

    for (size_t i = 0; i < factoryPresetTable.size(); ++i)
    {
        SCOPED_TRACE (kRows[i].fileName);
        EXPECT_STREQ (factoryPresetTable[i].fileName, kRows[i].fileName);
        const auto expected = expectedDocument (kRows[i]);
        EXPECT_EQ (std::string (factoryPresetTable[i].document), std::string (expected.toRawUTF8()));
    }
}

TEST_F (FactoryPresetsTest, EveryDocumentParsesWith36ParamsInLayoutOrder)
{
    const auto ids = layoutIds();
    // Ties the number 36 to the plugin itself, so an added parameter fails at this line first and
    // not once in each document.
    ASSERT_EQ (ids.size(), 36);

    for (const auto& row : factoryPresetTable)
    {
        SCOPED_TRACE (row.fileName);
        const auto xml = juce::parseXML (juce::String::fromUTF8 (row.document));
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getTagName(), "ZORVEL_JQ04_PRESET");
        EXPECT_EQ (xml->getStringAttribute ("formatVersion"), "1");
        EXPECT_TRUE (xml->hasAttribute ("unitSeed"));
        // Has to be fatal: getChildElement gives null past the last child, and the loop
        // dereferences what it returns.
        ASSERT_EQ (xml->getNumChildElements(), 36);
        for (int i = 0; i < 36; ++i)
        {
            EXPECT_EQ (xml->getChildElement (i)->getTagName(), "PARAM");
            EXPECT_EQ (xml->getChildElement (i)->getStringAttribute ("id"), ids[i]);
        }

        PresetData data;
        // Well-formed XML with the right ids is not enough; readPresetXml has to accept the
        // document as well and deliver its seed.
        ASSERT_TRUE (readPresetXml (*xml, data));
        EXPECT_EQ (data.unitSeed % 2, 1u) << "factory seeds are odd";
    }
}

TEST_F (FactoryPresetsTest, ListShowsBothBanksInRowOrderWithTheirCategories)
{
    ASSERT_EQ (manager->entries.size(), 23u);
    EXPECT_EQ (manager->countInBank (static_cast<int> (PresetBank::MarkI)), 11);
    EXPECT_EQ (manager->countInBank (static_cast<int> (PresetBank::MarkII)), 12);

    const auto& categories = getPresetCategories();
    // The six counts add up to 23. Comparing whole maps also catches an entry whose category is
    // none of the six, as that adds a key.
    const std::map<juce::String, int> expectedCounts = {
        { categories[0], 3 }, { categories[1], 3 }, { categories[2], 4 }, { categories[3], 5 }, { categories[4], 4 }, { categories[5], 4 },
    };
    std::map<juce::String, int> counts;
    int aboveSigned = 0;

    for (size_t i = 0; i < manager->entries.size(); ++i)
    {
        const auto& entry = manager->entries[i];
        EXPECT_EQ (entry.factoryIndex, static_cast<int> (i));
        EXPECT_EQ (entry.bank, static_cast<int> (i < 11 ? PresetBank::MarkI : PresetBank::MarkII));
        EXPECT_EQ (entry.name, kRows[i].name);
        EXPECT_EQ (entry.category, juce::String (juce::CharPointer_UTF8 (kRows[i].category)));
        EXPECT_TRUE (entry.file.isEmpty());
        EXPECT_EQ (entry.getKey(), juce::String ("F:") + kRows[i].fileName);
        ++counts[entry.category];
        // Counts the seeds that do not fit a signed 32-bit integer, such as 2199177943 of Violin.
        // With seven of them in the table, the load test below would show a seed that was squeezed
        // through an int.
        aboveSigned += kRows[i].unitSeed > 2147483647u ? 1 : 0;
    }

    EXPECT_EQ (counts, expectedCounts);
    EXPECT_EQ (aboveSigned, 7);
}

TEST_F (FactoryPresetsTest, LoadingSetsEveryParameterToItsNormTextAndTheUnitSeed)
{
    // The presets are loaded one after another into the same processor, so each load also has to
    // overwrite what the one before it left behind.
    for (int row = 0; row < kNumFactoryPresets; ++row)
    {
        SCOPED_TRACE (kRows[row].fileName);
        ASSERT_TRUE (manager->loadPreset (row));
        EXPECT_EQ (seed, kRows[row].unitSeed);

        // The target is the float of the norm text exactly. A float parameter keeps its value
        // in real units, so a skewed one reads back within a rounding step of it.
        const auto xml = juce::parseXML (juce::String::fromUTF8 (factoryPresetTable[static_cast<size_t> (row)].document));
        PresetData data;
        ASSERT_TRUE (readPresetXml (*xml, data));
        for (auto* param : xml->getChildIterator())
        {
            auto& p = parameter (param->getStringAttribute ("id").toRawUTF8());
            // Parsed as double and then narrowed to float. The EXPECT_EQ below allows no
            // tolerance, so normalisedValueFor has to arrive at the very same float.
            const auto norm = static_cast<float> (param->getStringAttribute ("norm").getDoubleValue());
            EXPECT_EQ (normalisedValueFor (p, data), norm) << p.getParameterID();
            EXPECT_NEAR (p.getValue(), norm, 1e-6f) << p.getParameterID();
        }

        EXPECT_EQ (manager->currentIndex, row);
        EXPECT_EQ (manager->currentKey, juce::String ("F:") + kRows[row].fileName);
        // The baseline has to hold the values after the load; one taken before the parameters were
        // set would still describe the preceding preset.
        EXPECT_EQ (manager->baseline, manager->getParameterValues());
    }
}

TEST_F (FactoryPresetsTest, FluteLoadsItsRealValues)
{
    // This test reads real units instead of norms. wave and feet are choice indices and come back
    // whole, so they are compared exactly: feet has the norm 0.75, and 0.75 * 4 = 3. pwmSpeed,
    // attack, volume and lfoSpeed pass through a skewed range in float and get a tolerance.
    ASSERT_TRUE (manager->loadPreset (0));
    EXPECT_EQ (real ("wave"), 4.0f);
    EXPECT_EQ (real ("feet"), 3.0f);
    EXPECT_NEAR (real ("pwmSpeed"), 0.593786238f, 1e-6f);
    EXPECT_NEAR (real ("cutoff"), 0.35f, 1e-7f);
    EXPECT_NEAR (real ("attack"), 0.0711604642f, 1e-7f);
    EXPECT_NEAR (real ("volume"), 0.8f, 1e-6f);
    EXPECT_NEAR (real ("lfoSpeed"), 4.0f, 1e-5f);
    EXPECT_EQ (real ("vcaRankMkII"), 1.0f);
    EXPECT_EQ (seed, 1852292497u);
    EXPECT_EQ (manager->currentName, "Flute");
    EXPECT_EQ (manager->currentBank, static_cast<int> (PresetBank::MarkI));
}
