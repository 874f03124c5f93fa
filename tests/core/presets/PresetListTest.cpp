// The preset list: factory and user rows, their order, filters, counts, favourites, and
// files in the user folder that are not presets.
#include "FifoFeeder.h"
#include "PresetTestSupport.h"

#include <memory>

namespace
{
using jq04test::PresetTest;

// The tests write files into the user folder, call rescan and compare names in order. Rows are
// positions in entries, so a row found before a rescan may mean another preset after it.
class PresetListTest : public PresetTest
{
protected:
    juce::StringArray userNames() { return userNamesOf (*manager); }

    // Takes the list as an argument so that it also serves a processor other than the fixture's.
    // An empty category and an empty search filter nothing out.
    static juce::StringArray userNamesOf (const PresetManager& list)
    {
        juce::StringArray names;
        for (auto row : list.getFilteredIndices (static_cast<int> (PresetBank::User), {}, {}))
            names.add (list.entries[static_cast<size_t> (row)].name);
        return names;
    }

    std::unique_ptr<jq04test::FifoFeeder> fifoFeeding (const char* name, const juce::String& content)
    {
        auto fifo = std::make_unique<jq04test::FifoFeeder> (folder.getChildFile (name).getFullPathName().toStdString(),
                                                            content.toStdString());
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE (fifo->wasMade()) << name;
        return fifo;
    }

    // Keeps the order of the rows, so comparisons with the result check the sorting as well as the
    // selection.
    juce::StringArray namesOf (const std::vector<int>& rows)
    {
        juce::StringArray names;
        for (auto row : rows)
            names.add (manager->entries[static_cast<size_t> (row)].name);
        return names;
    }
};

// The two escaped bytes are the UTF-8 form of the middle dot, U+00B7. CharPointer_UTF8 is needed
// because juce::String reads a plain char pointer as ASCII.
const auto kBrassBreath = juce::String (juce::CharPointer_UTF8 ("Brass \xc2\xb7 Breath"));
} // namespace

TEST_F (PresetListTest, WithoutAUserFolderTheListHoldsTheFactoryRows)
{
    ASSERT_FALSE (folder.exists());
    ASSERT_EQ (manager->entries.size(), 23u);
    EXPECT_TRUE (manager->favourites.isEmpty());
    EXPECT_EQ (manager->countInBank (static_cast<int> (PresetBank::User)), 0);
    // No row is current at the start, yet the name and bank below are set: -1 stands for a current
    // preset that isn't in the list.
    EXPECT_EQ (manager->currentIndex, -1);
    EXPECT_EQ (manager->currentName, "Init");
    EXPECT_EQ (manager->currentBank, static_cast<int> (PresetBank::User));
    EXPECT_EQ (manager->baseline, manager->getParameterValues());
    EXPECT_EQ (manager->indexOfKey (""), -1);
    EXPECT_EQ (manager->indexOfKey ("F:01_MkI_Flute.jq04preset"), 0);
    // Keys are a bank letter, a colon and the file name, compared with case, so a small "f" finds
    // nothing.
    EXPECT_EQ (manager->indexOfKey ("f:01_MkI_Flute.jq04preset"), -1);
}

TEST_F (PresetListTest, UserRowsFollowTheFactoryRowsInNaturalCaseInsensitiveOrder)
{
    // Without a name attribute, or with an empty one, the row takes its name from the file, as
    // "lead 9" and "empty name" do.
    writeUserFile ("lead 9.jq04preset", presetText ({}));
    writeUserFile ("Lead 10.jq04preset", presetText ({}));
    writeUserFile ("b.jq04preset", presetText ("name=\"Pad 10\""));
    writeUserFile ("a.jq04preset", presetText ("name=\"pad 2\""));
    writeUserFile ("empty name.jq04preset", presetText ("name=\"\""));
    writeUserFile (".jq04preset", presetText ({}));
    writeUserFile ("01_MkI_Flute.jq04preset", presetText ("name=\"My Flute\""));
    // From here on nothing may be listed: another extension, another root element, a file in a
    // subfolder, a folder with the right extension and a temporary file whose name only contains
    // it.
    writeUserFile ("other.xml", presetText ("name=\"Other extension\""));
    writeUserFile ("wrong root.jq04preset", "<PRESET name=\"Wrong root\"/>");
    folder.getChildFile ("sub").createDirectory();
    folder.getChildFile ("sub/deep.jq04preset").replaceWithText (presetText ("name=\"Deep\""));
    folder.getChildFile ("folder.jq04preset").createDirectory();
    writeUserFile (".Left over.jq04preset_1a2b3c4d.tmp", presetText ("name=\"Interrupted write\""));
    manager->rescan();

    // Numbers compare by value and case is ignored, so 9 comes before 10 and "pad 2" before "Pad
    // 10"; a plain text comparison would put "Pad 10" first.
    EXPECT_EQ (userNames(), juce::StringArray ({ ".jq04preset", "empty name", "lead 9", "Lead 10", "My Flute", "pad 2", "Pad 10" }));

    for (size_t i = 0; i < 23; ++i)
        EXPECT_EQ (manager->entries[i].factoryIndex, static_cast<int> (i));

    // The user file has the same file name as a factory preset; the letter before the colon keeps
    // the two keys apart, so both rows can be found.
    const auto userFlute = manager->indexOfKey ("U:01_MkI_Flute.jq04preset");
    // Fatal, because a result of -1 cast to size_t would index far outside the list.
    ASSERT_GE (userFlute, 23);
    EXPECT_EQ (manager->entries[static_cast<size_t> (userFlute)].name, "My Flute");
    EXPECT_EQ (manager->entries[static_cast<size_t> (userFlute)].file, folder.getChildFile ("01_MkI_Flute.jq04preset").getFullPathName());
    EXPECT_EQ (manager->entries[static_cast<size_t> (userFlute)].factoryIndex, -1);
    EXPECT_EQ (manager->indexOfKey ("F:01_MkI_Flute.jq04preset"), 0);
}

TEST_F (PresetListTest, NamesThatDifferOnlyInCaseKeepTheSystemsListingOrder)
{
    writeUserFile ("one.jq04preset", presetText ("name=\"Bright\""));
    writeUserFile ("two.jq04preset", presetText ("name=\"BRIGHT\""));
    writeUserFile ("three.jq04preset", presetText ("name=\"bright\""));
    manager->rescan();

    // The expected order is read from the system and not written out, as it may differ between
    // file systems. The three names are equal without case, so the sort must leave them in the
    // order in which they were found.
    juce::StringArray listed;
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*.jq04preset"))
        listed.add (fileNameOfPath (file.getFullPathName()));

    juce::StringArray keys;
    // Dropping two characters removes the "U:" and leaves the file name.
    for (auto row : manager->getFilteredIndices (static_cast<int> (PresetBank::User), {}, {}))
        keys.add (manager->entries[static_cast<size_t> (row)].getKey().substring (2));

    EXPECT_EQ (keys, listed);
}

TEST_F (PresetListTest, FiltersCombineBankCategoryAndNameSearch)
{
    writeUserFile ("Synth Bass.jq04preset", presetText ("name=\"Synth Bass\" category=\"Bass\""));
    writeUserFile ("Brass Stab.jq04preset", presetText ("name=\"Brass Stab\" category=\"Keys\""));
    writeUserFile ("Pad.jq04preset", presetText ("name=\"Pad\" category=\"" + kBrassBreath + "\""));
    manager->rescan();

    const auto user = static_cast<int> (PresetBank::User);
    // The search ignores case and looks at names only: "brass" finds Brass Stab but not Pad, whose
    // category contains the word. The category must match exactly, so "bass" finds nothing where
    // "Bass" does. With both given, a row has to pass both.
    const struct
    {
        int bank;
        juce::String category, search;
        juce::StringArray names;
    } cases[] = {
        { user, {}, "BASS", { "Synth Bass" } },
        { user, "Bass", {}, { "Synth Bass" } },
        { user, "bass", {}, {} },
        { user, {}, "brass", { "Brass Stab" } },
        { user, kBrassBreath, {}, { "Pad" } },
        { user, "Keys", "stab", { "Brass Stab" } },
        { user, "Keys", "bass", {} },
        { static_cast<int> (PresetBank::MarkI), "Bass", {}, { "Synth Bass" } },
        { static_cast<int> (PresetBank::MarkII), "Bass", "bass", { "Fat Bass", "Acid Bass" } },
        { static_cast<int> (PresetBank::MarkI), kBrassBreath, {}, { "Flute", "Trumpet", "Brass Pad" } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (namesOf (manager->getFilteredIndices (c.bank, c.category, c.search)), c.names)
            << c.bank << " '" << c.category << "' '" << c.search << "'";

    // The count covers the whole bank, whatever category or search was used before.
    EXPECT_EQ (manager->countInBank (user), 3);
}

TEST_F (PresetListTest, FavouritesAreExactKeysOnePerLine)
{
    writeUserFile ("Mine.jq04preset", presetText ("name=\"Mine\""));
    // Mixes the line endings \r\n, \n and a lone \r, with an empty line, a line of white space and
    // a last line without an ending. The first key starts with a space, one key is repeated, one
    // is in lower case and one names a file that doesn't exist.
    writeUserFile ("favourites.txt", " F:01_MkI_Flute.jq04preset\r\n"
                                     "F:02_MkI_Violin.jq04preset\n"
                                     "\n"
                                     "   \t\r"
                                     "F:03_MkI_Trumpet.jq04preset\r\n"
                                     "F:03_MkI_Trumpet.jq04preset\n"
                                     "f:04_mki_synth_clav.jq04preset\n"
                                     "U:Mine.jq04preset\n"
                                     "U:Deleted.jq04preset");
    manager->rescan();

    // Reading drops only blank lines; the other seven stay exactly as written, including the
    // leading space, the repeat and keys that match no preset.
    EXPECT_EQ (manager->favourites, juce::StringArray ({ " F:01_MkI_Flute.jq04preset", "F:02_MkI_Violin.jq04preset",
                                                         "F:03_MkI_Trumpet.jq04preset", "F:03_MkI_Trumpet.jq04preset",
                                                         "f:04_mki_synth_clav.jq04preset", "U:Mine.jq04preset",
                                                         "U:Deleted.jq04preset" }));

    const auto favourites = static_cast<int> (PresetBank::Favourites);
    // Only exact keys select a row, so Flute is absent because of its leading space, and Trumpet
    // appears once although its key is listed twice. The count below is of rows, not of lines.
    EXPECT_EQ (namesOf (manager->getFilteredIndices (favourites, {}, {})), juce::StringArray ({ "Violin", "Trumpet", "Mine" }));
    EXPECT_EQ (manager->countInBank (favourites), 3);
    EXPECT_EQ (namesOf (manager->getFilteredIndices (favourites, "Keys", {})), juce::StringArray());
    EXPECT_EQ (namesOf (manager->getFilteredIndices (favourites, {}, "vio")), juce::StringArray ({ "Violin" }));
}

TEST_F (PresetListTest, RescanFindsTheCurrentPresetAgainByKeyOnly)
{
    const auto file = writeUserFile ("Gone.jq04preset", presetText ("name=\"Gone\" category=\"Lead\""));
    manager->rescan();
    ASSERT_TRUE (manager->loadPreset (rowNamed ("Gone")));
    // The 23 factory rows take 0 to 22, so the first user row is 23.
    EXPECT_EQ (manager->currentIndex, 23);

    writeUserFile ("Another.jq04preset", presetText ("name=\"Another\""));
    manager->rescan();
    EXPECT_EQ (manager->currentIndex, 24); // "Another" now comes first

    file.deleteFile();
    manager->rescan();
    // The row is lost with the file, but the key, name, category and bank of the loaded preset
    // stay as they were.
    EXPECT_EQ (manager->currentIndex, -1);
    EXPECT_EQ (manager->currentKey, "U:Gone.jq04preset");
    EXPECT_EQ (manager->currentName, "Gone");
    EXPECT_EQ (manager->currentCategory, "Lead");
    EXPECT_EQ (manager->currentBank, static_cast<int> (PresetBank::User));
}

TEST_F (PresetListTest, JunkFilesAreLeftOutWithoutHarm)
{
    juce::String valid = presetText ("name=\"Valid\"", "<PARAM id=\"cutoff\" value=\"0.3\"/>");
    writeUserFile ("Valid.jq04preset", valid);
    writeUserFile ("empty.jq04preset", {});
    writeUserFile ("truncated.jq04preset", valid.substring (0, valid.length() / 2));
    writeUserFile ("malformed.jq04preset", "<ZORVEL_JQ04_PRESET name=\"Bad\"><PARAM id=\"x\" value=\"1\"></ZORVEL_JQ04_PRESET>");
    writeUserFile ("text.jq04preset", "just some words, no markup at all");
    // 300,000 tags that are opened and never closed; a parser that calls itself for each level
    // could run out of stack.
    writeUserFile ("nested.jq04preset", "<ZORVEL_JQ04_PRESET name=\"Nested\">" + juce::String::repeatedString ("<a>", 300000));

    juce::MemoryBlock noise;
    // The fixed seed writes the same 8 MiB of noise in each run.
    juce::Random random (7);
    noise.setSize (8 << 20);
    random.fillBitsRandomly (noise.getData(), noise.getSize());
    ASSERT_TRUE (folder.getChildFile ("huge.jq04preset").replaceWithData (noise.getData(), noise.getSize()));

    // A real preset padded past the size limit is junk as well.
    ASSERT_TRUE (folder.getChildFile ("padded.jq04preset")
                     .replaceWithText (presetText ("name=\"Padded\"") + juce::String::repeatedString (" ", 2 << 20)));
    manager->rescan();

    EXPECT_EQ (userNames(), juce::StringArray ({ "Valid" }));
}

TEST_F (PresetListTest, SpecialFilesAreLeftOutWithoutWaitingForThem)
{
    // Each FIFO hands a valid preset or favourites file to a reader that waits for it; only
    // one that never waits leaves them out.
    writeUserFile ("Valid.jq04preset", presetText ("name=\"Valid\""));
    // Held until the end of the test, so both passes below meet this FIFO when they list the
    // folder.
    const auto presetFifo = fifoFeeding ("Fifo.jq04preset", presetText ("name=\"Fifo\""));
    ASSERT_TRUE (folder.getChildFile ("Folder.jq04preset").createDirectory());
    const auto favouritesFile = folder.getChildFile ("favourites.txt");
    const auto aside = folder.getChildFile ("favourites.txt.unreadable");

    // The FIFO pass comes first and deletes what it made, which frees the name for the folder of
    // the second pass.
    for (const bool fifo : { true, false })
    {
        SCOPED_TRACE (fifo ? "a FIFO as favourites.txt" : "a folder as favourites.txt");
        // Declared outside the branch so that the feeder lives until the end of the pass.
        std::unique_ptr<jq04test::FifoFeeder> favouritesFifo;
        if (fifo)
            favouritesFifo = fifoFeeding ("favourites.txt", "U:Valid.jq04preset");
        else
            ASSERT_TRUE (favouritesFile.getChildFile ("kept.txt").create());

        ZORVELJQ04Processor instance; // its preset list is read as it is made
        auto& list = instance.presetManager;
        // The folder that bears the preset extension is left out as well as the FIFO.
        EXPECT_EQ (userNamesOf (list), juce::StringArray ({ "Valid" }));
        EXPECT_TRUE (list.favourites.isEmpty());

        // A toggle moves the FIFO aside before it writes; no file can take a folder's place.
        list.favourites.add ("F:01_MkI_Flute.jq04preset");
        list.saveFavourites();
        if (fifo)
        {
            EXPECT_EQ (readBytes (favouritesFile), "F:01_MkI_Flute.jq04preset");
            EXPECT_TRUE (jq04test::FifoFeeder::isFifo (aside.getFullPathName().toStdString()));
            // Both must go before the next pass: favourites.txt to make room for a folder, and the
            // moved FIFO so that the check for a missing copy means something.
            ASSERT_TRUE (aside.deleteFile() && favouritesFile.deleteFile());
        }
        else
        {
            // The folder keeps its content, and nothing is moved aside, so the save has left the
            // disk as it was here.
            EXPECT_TRUE (favouritesFile.getChildFile ("kept.txt").existsAsFile());
            EXPECT_FALSE (aside.exists());
        }
    }
}
