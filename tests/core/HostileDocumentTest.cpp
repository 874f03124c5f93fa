// Hostile XML from every place where the instrument reads some: a restored state, a preset
// file read on its own, and a user preset folder full of them when an instance is created.
// Each must leave the instance alive and its sound finite, and a refused document must
// change nothing.
#include "FiniteAudio.h"
#include "HostileXml.h"
#include "ProcessorFixture.h"
#include "StateBlock.h"
#include "presets/PresetDocument.h"
#include "presets/PresetFiles.h"

namespace
{
using jq04test::hostileDocuments;

// Clears the preset folder's surroundings before and after each test, so that files of one test
// cannot be counted by the next. The checks take the processor as an argument, since they serve
// both the fixture's instance and a freshly created one.
class HostileDocumentTest : public jq04test::ProcessorFixture
{
protected:
    juce::File folder = getUserPresetFolder();

    void SetUp() override
    {
        ProcessorFixture::SetUp();
        removeMakerFolder();
    }

    void TearDown() override { removeMakerFolder(); }

    // Deletes the whole tree from two levels above the preset folder. The two steps up must match
    // the depth of that folder, or a different tree is removed.
    void removeMakerFolder() { folder.getParentDirectory().getParentDirectory().deleteRecursively(); }

    // Taken from the live processor, so the hostile documents name parameters that really exist
    // and follow any change to the parameter list.
    juce::StringArray parameterIds()
    {
        juce::StringArray ids;
        for (auto* parameter : rangedParametersOf (processor.apvts))
            ids.add (parameter->getParameterID());
        return ids;
    }

    // Normalised values in parameter order, so two snapshots of one processor can be compared as
    // vectors.
    static std::vector<float> valuesOf (ZORVELJQ04Processor& p)
    {
        std::vector<float> values;
        for (auto* parameter : rangedParametersOf (p.apvts))
            values.push_back (parameter->getValue());
        return values;
    }

    // A NaN fails the comparison too.
    static void expectValuesInRange (ZORVELJQ04Processor& p)
    {
        for (auto* parameter : rangedParametersOf (p.apvts))
            EXPECT_TRUE (parameter->getValue() >= 0.0f && parameter->getValue() <= 1.0f) << parameter->getParameterID();
    }

    // Prepares the processor on every call, because a newly created instance has not been prepared
    // yet.
    static void prepareAndExpectFiniteAudio (ZORVELJQ04Processor& p)
    {
        p.setRateAndBufferSizeDetails (kRate, kBlock);
        p.prepareToPlay (kRate, kBlock);
        jq04test::expectFiniteAudio (p, kBlock);
    }
};
} // namespace

TEST_F (HostileDocumentTest, StateRestoreRefusesOrDefendsAgainstEveryHostileDocument)
{
    // Away from the defaults, so that both "unchanged" and "back to the default" show.
    set ("age", 0.7f);
    set ("volume", 0.9f);
    set ("cutoff", 0.2f);
    set ("filterMode", 1.0f);
    // A good state saved once and restored before each document, so that what an accepted document
    // changed does not carry over to the next.
    juce::MemoryBlock own;
    processor.getStateInformation (own);

    for (const auto& document : hostileDocuments ("PARAMETERS", parameterIds()))
    {
        SCOPED_TRACE (document.what);
        processor.setStateInformation (own.getData(), static_cast<int> (own.getSize()));
        // Set after the restore, which might touch the seed or the flag itself. From here on, a
        // different seed or a raised flag can only come from the hostile document.
        processor.unitSeed.exchange (12345u);
        processor.reseedPending.exchange (false);
        const auto values = valuesOf (processor);
        // Counted after the restore as well, so that only lines added by the document itself show
        // as a difference.
        const auto lines = diaryLines().size();

        const auto block = jq04test::wrapAsStateBlock (document.text);
        processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));

        // A refusal must leave no trace: parameters, unit seed, pending reseed, preset name and
        // diary are all as before. Parameters are compared exactly, so even a rounding change
        // would show.
        if (document.refused)
        {
            EXPECT_EQ (valuesOf (processor), values);
            EXPECT_EQ (processor.unitSeed.load(), 12345u);
            EXPECT_FALSE (processor.reseedPending.load());
            EXPECT_EQ (processor.presetManager.currentName, "Init");
            EXPECT_EQ (diaryLines().size(), lines);
        }

        // Holds for refused and accepted documents alike.
        expectValuesInRange (processor);

        // A value that is not finite must give exactly the default, not a limit of the range and
        // not the previous value. The four parameters moved at the start make a kept value
        // visible.
        if (document.valuesNotFinite)
        {
            for (auto* parameter : rangedParametersOf (processor.apvts))
                EXPECT_EQ (parameter->getValue(), parameter->getDefaultValue()) << parameter->getParameterID();
        }

        prepareAndExpectFiniteAudio (processor);
    }
}

TEST_F (HostileDocumentTest, ThePresetReaderRefusesOrReadsEveryHostileDocumentToFiniteValues)
{
    folder.createDirectory();
    const auto file = folder.getChildFile ("Hostile.jq04preset");

    for (const auto& document : hostileDocuments (kPresetRootTag, parameterIds()))
    {
        SCOPED_TRACE (document.what);
        // The last argument, nullptr, has JUCE write the line endings as they are, so the file
        // holds the document's own text.
        ASSERT_TRUE (file.replaceWithText (document.text, false, false, nullptr));
        const auto xml = parsePresetFile (file);

        // Refusal has to happen in parsePresetFile, which then returns null. There is nothing left
        // for readPresetXml to read, so the loop goes on to the next document.
        if (document.refused)
        {
            EXPECT_EQ (xml, nullptr);
            continue;
        }

        ASSERT_NE (xml, nullptr);
        PresetData data;
        ASSERT_TRUE (readPresetXml (*xml, data));
        // Every parameter of the processor is asked for, not just those the document mentions, so
        // a missing or unusable entry must still lead to a value from 0 to 1. No preset is loaded
        // into the processor here.
        for (auto* parameter : rangedParametersOf (processor.apvts))
        {
            const auto normalised = normalisedValueFor (*parameter, data);
            EXPECT_TRUE (normalised >= 0.0f && normalised <= 1.0f) << parameter->getParameterID();
        }
    }
}

TEST_F (HostileDocumentTest, AnInstanceStartsBesideAPresetFolderOfHostileFilesAndListsOnlyTheReadableOnes)
{
    folder.createDirectory();
    const auto documents = hostileDocuments (kPresetRootTag, parameterIds());
    int readable = 0;

    for (size_t i = 0; i < documents.size(); ++i)
    {
        // The index in the name gives each document a file of its own; a shared name would
        // overwrite earlier ones and spoil the count.
        ASSERT_TRUE (folder.getChildFile ("Hostile " + juce::String (i) + ".jq04preset")
                         .replaceWithText (documents[i].text, false, false, nullptr));
        readable += documents[i].refused ? 0 : 1;
    }

    // Created only now, because the fixture's processor existed before the files did. This one
    // meets the filled folder while it starts.
    ZORVELJQ04Processor fresh;
    auto& presets = fresh.presetManager;
    // Equality works both ways: a refused file must not be listed, and a readable one must not be
    // left out.
    EXPECT_EQ (presets.countInBank (static_cast<int> (PresetBank::User)), readable);

    // The rows index the manager's entries. All are loaded into the same instance in turn, so each
    // preset also has to cope with what the one before it left behind.
    for (const int row : presets.getFilteredIndices (static_cast<int> (PresetBank::User), {}, {}))
    {
        SCOPED_TRACE (presets.entries[static_cast<size_t> (row)].file);
        EXPECT_TRUE (presets.loadPreset (row));
        expectValuesInRange (fresh);
        prepareAndExpectFiniteAudio (fresh);
    }
}
