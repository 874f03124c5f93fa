// The standalone program's settings file, checked before the framework reads it: a file that
// the framework would choke on or not read, in any of its three forms, is moved aside whole,
// replacing an older such copy; every file the framework reads is left byte for byte.
#include <gtest/gtest.h>
#include <juce_data_structures/juce_data_structures.h>

#include "FifoFeeder.h"
#include "FileBytes.h"
#include "HostileSettingsFiles.h"
#include "HostileXml.h"
#include "SettingsFileCheck.h"
#include "UntrustedXml.h"

#include <string>
#include <utility>
#include <vector>

namespace
{
using Files = std::vector<std::pair<juce::String, std::string>>;

using jq04test::bytesOf;

// Each test gets an empty folder, places a settings file and perhaps an older copy in it, runs the
// check, and compares the bytes of both places.
class SettingsFileCheckTest : public testing::Test
{
protected:
    // The next two members are built from this one, and members are initialised in the order they
    // are declared, so it has to stay first.
    const juce::File folder = juce::File ("~").getChildFile ("settings-check");
    const juce::File settings = folder.getChildFile ("ZORVEL JQ-04.settings");
    // The path comes from the program's own function, so the tests don't repeat the naming rule.
    const juce::File aside = unreadableSettingsCopyOf (settings);
    const std::string olderCopy = "an older unreadable settings file";

    void SetUp() override { ASSERT_TRUE (folder.createDirectory()); }
    void TearDown() override { folder.deleteRecursively(); }

    static void place (const juce::File& file, const std::string& bytes) { ASSERT_TRUE (jq04test::placeBytes (file, bytes)); }

    // What the standalone program keeps, as the framework writes it in `format`.
    std::string writtenByTheFramework (juce::PropertiesFile::StorageFormat format) const
    {
        const auto scratch = folder.getChildFile ("scratch");
        {
            // The block ends the PropertiesFile before the bytes are read and the scratch file
            // deleted; its destructor saves pending changes and must not run later than that.
            juce::PropertiesFile::Options options;
            options.storageFormat = format;
            juce::PropertiesFile file (scratch, options);
            file.setValue ("filterState", juce::MemoryBlock ("state", 5).toBase64Encoding());
            file.setValue ("lastStateFile", "/home/me/Tom & Jerry <1>.state"); // text, not markup
            juce::XmlElement audioSetup ("DEVICESETUP");
            audioSetup.setAttribute ("deviceType", "ALSA");
            file.setValue ("audioSetup", &audioSetup);
            EXPECT_TRUE (file.save());
        }
        auto bytes = bytesOf (scratch);
        // Removed so that the folder holds nothing but what a test places there.
        scratch.deleteFile();
        return bytes;
    }

    // Each pair holds a description, shown by SCOPED_TRACE when a check fails, and the exact bytes
    // of the file.
    Files readableFiles() const
    {
        return {
            { "as the framework writes it", writtenByTheFramework (juce::PropertiesFile::storeAsXML) },
            { "in the framework's binary form", writtenByTheFramework (juce::PropertiesFile::storeAsBinary) },
            { "in its compressed binary form", writtenByTheFramework (juce::PropertiesFile::storeAsCompressedBinary) },
            { "with a byte order mark and a bare document type",
              "\xef\xbb\xbf<!DOCTYPE PROPERTIES>\n<PROPERTIES><VALUE name=\"a\" val=\"&amp;b\"/></PROPERTIES>" },
        };
    }

    Files unreadableFiles() const
    {
        Files files;
        for (const auto& document : jq04test::hostileDocuments ("PROPERTIES", {}))
            if (document.refused)
                files.emplace_back (document.what, document.text.toStdString());

        const auto written = writtenByTheFramework (juce::PropertiesFile::storeAsXML);
        // Half of the text leaves the root element unclosed.
        files.emplace_back ("cut off", written.substr (0, written.size() / 2));
        files.emplace_back ("not XML", "volume = 11\n");
        files.emplace_back ("another document", "<ZORVEL_JQ04_PRESET name=\"Keys\"/>");
        files.emplace_back ("empty", "");
        // Well-formed XML whose size alone is the reason to refuse it: the tags and comment marks
        // add 32 bytes to a filler that is already as long as the limit.
        files.emplace_back ("larger than the guard takes",
                            "<PROPERTIES><!--" + std::string (kMaxUntrustedXmlBytes, ' ') + "--></PROPERTIES>");

        // The framework parses the text of a value attribute as XML too.
        for (const auto& document : jq04test::hostileDocuments ("DEVICESETUP", {}))
        {
            if (! document.refused)
                continue;

            // Writing the text through setAttribute escapes it, so the outer document is well
            // formed and only the text inside the attribute is hostile.
            juce::XmlElement properties ("PROPERTIES");
            auto* value = properties.createNewChildElement ("VALUE");
            value->setAttribute ("name", "audioSetup");
            value->setAttribute ("val", document.text);
            files.emplace_back (juce::String ("as a value attribute: ") + document.what, properties.toString().toStdString());
        }

        for (const auto& file : jq04test::hostileBinarySettingsFiles())
            files.emplace_back (file.what, file.bytes);

        const auto bomb = jq04test::unpackBomb (64 << 20);
        files.emplace_back (bomb.what, bomb.bytes);

        return files;
    }
};
} // namespace

TEST_F (SettingsFileCheckTest, EveryFileTheFrameworkReadsIsLeftByteForByte)
{
    // Placed once, before the loop: no readable file may cause this copy to be replaced or
    // removed.
    place (aside, olderCopy);

    for (const auto& [what, bytes] : readableFiles())
    {
        SCOPED_TRACE (what);
        place (settings, bytes);
        // True doesn't mean that something was moved; it is also the answer for a readable, a
        // missing or a folder path. False is expected only where a move fails.
        EXPECT_TRUE (setAsideUnreadableSettingsFile (settings));
        EXPECT_EQ (bytesOf (settings), bytes);
        EXPECT_EQ (bytesOf (aside), olderCopy);
    }

    ASSERT_TRUE (settings.deleteFile());
    EXPECT_TRUE (setAsideUnreadableSettingsFile (settings));
    EXPECT_FALSE (settings.exists()) << "a missing file is not made";
}

TEST_F (SettingsFileCheckTest, AHostileOrUnreadableFileIsMovedAsideWholeReplacingAnOlderCopy)
{
    for (const auto& [what, bytes] : unreadableFiles())
    {
        SCOPED_TRACE (what);
        // Placed again in each pass, since the pass before has left its own file there.
        place (aside, olderCopy);
        place (settings, bytes);
        EXPECT_TRUE (setAsideUnreadableSettingsFile (settings));
        EXPECT_FALSE (settings.exists());
        // Equal bytes show that the file arrived whole and that nothing of the older copy is left.
        EXPECT_EQ (bytesOf (aside), bytes);
    }
}

TEST_F (SettingsFileCheckTest, AFileThatCannotBeMovedAsideIsReportedAndLeftInPlace)
{
    // A folder in the copy's place, with something in it, takes no file.
    ASSERT_TRUE (aside.getChildFile ("kept").create());
    // The first document has to be one that is refused; with a readable one the check would return
    // true and the failed move would not be reached.
    const auto hostile = jq04test::hostileDocuments ("PROPERTIES", {}).front().text.toStdString();
    place (settings, hostile);

    EXPECT_FALSE (setAsideUnreadableSettingsFile (settings));
    EXPECT_EQ (bytesOf (settings), hostile);
    EXPECT_TRUE (aside.getChildFile ("kept").existsAsFile());
}

TEST_F (SettingsFileCheckTest, AFifoIsMovedAsideUnreadAndAFolderIsLeftAlone)
{
    {
        // A reader that waited for a writer would get a readable file from this one.
        const jq04test::FifoFeeder fifo (settings.getFullPathName().toStdString(),
                                         writtenByTheFramework (juce::PropertiesFile::storeAsXML));
        // If the FIFO were missing, the next two checks would pass all the same, since a missing
        // file also gives true and doesn't exist afterwards.
        ASSERT_TRUE (fifo.wasMade());

        EXPECT_TRUE (setAsideUnreadableSettingsFile (settings));
        EXPECT_FALSE (settings.exists());
        EXPECT_TRUE (jq04test::FifoFeeder::isFifo (aside.getFullPathName().toStdString()));
    }

    // The FIFO moved aside is deleted first, so that the last check can tell whether the folder
    // was moved. create() makes the settings path a folder with a file in it.
    ASSERT_TRUE (aside.deleteFile() && settings.getChildFile ("kept").create());
    EXPECT_TRUE (setAsideUnreadableSettingsFile (settings));
    EXPECT_TRUE (settings.getChildFile ("kept").existsAsFile());
    EXPECT_FALSE (aside.exists());
}
