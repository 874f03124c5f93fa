// Preset operations: loading, the Init patch, saving user presets and favourites, and the
// saved-state hooks.
#include "FileBytes.h"
#include "PresetTestSupport.h"
#include "presets/FactoryPresets.h"
#include "presets/PresetFiles.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sched.h>
#include <string>
#include <sys/fsuid.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
using jq04test::PresetTest;

/** Records what the host would see of parameter changes. */
struct HostRecorder : juce::AudioProcessorListener
{
    std::vector<int> gestures; // parameter index of each gesture, in order
    // changes is compared with the number of gestures, so a value sent outside a gesture or twice
    // within one shows up. openGestures goes up at each begin and down at each end, and must be
    // back at 0 after a load.
    int changes = 0, openGestures = 0;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        gestures.push_back (index);
        ++openGestures;
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { --openGestures; }
};

/** While it lives, files cannot grow past a few bytes: every larger write fails. */
struct FileSizeLimit
{
    rlimit previous {};
    void (*previousHandler) (int) = nullptr;

    // The default action of SIGXFSZ ends the process, so the signal is ignored before the limit is
    // lowered; an oversized write then returns an error that the code under test can handle. The
    // limit covers the whole process, including any other file it writes, so keep the object's
    // scope small.
    explicit FileSizeLimit (rlim_t bytes)
    {
        previousHandler = std::signal (SIGXFSZ, SIG_IGN);
        getrlimit (RLIMIT_FSIZE, &previous);
        rlimit limited = previous;
        // Only the soft limit is lowered. The hard limit stays as it was, which lets an ordinary
        // process raise the soft one again in the destructor.
        limited.rlim_cur = bytes;
        setrlimit (RLIMIT_FSIZE, &limited);
    }

    // Runs in the reverse order of the constructor: the limit is lifted before the old signal
    // handler returns, so no write can meet the limit while the signal is deadly again.
    ~FileSizeLimit()
    {
        setrlimit (RLIMIT_FSIZE, &previous);
        std::signal (SIGXFSZ, previousHandler);
    }
};

/** Root may write into any folder. While this lives, a root process checks file access as
    an ordinary user, who may pass through the home folder but not write in a read-only one. */
struct AccessAsAnotherUser
{
    static constexpr uid_t kNobody = 65534;
    // Read once at construction, so the destructor undoes exactly what the constructor did. For an
    // ordinary user both do nothing, as the permissions already apply.
    const bool isRoot = ::geteuid() == 0;
    const juce::File home { juce::File::getSpecialLocation (juce::File::userHomeDirectory) };

    // The chmod has to come first: once the file system user id is changed, the process no longer
    // has root's rights over the home folder. On Linux, leaving id 0 this way also drops the
    // capabilities that override file permissions, while the effective user id stays root, so the
    // change can be undone.
    AccessAsAnotherUser()
    {
        if (isRoot)
        {
            ::chmod (home.getFullPathName().toRawUTF8(), 0755);
            ::setfsuid (kNobody);
        }
    }

    // Root's file access comes back first, because the chmod of the home folder needs it.
    ~AccessAsAnotherUser()
    {
        if (isRoot)
        {
            ::setfsuid (0);
            ::chmod (home.getFullPathName().toRawUTF8(), 0700);
        }
    }
};

// write() may take fewer bytes than it was given, so the loop goes on from the first unwritten
// byte. An error or a write of 0 bytes ends it with false; a size of 0 succeeds without calling
// write().
bool writeAll (int descriptor, const char* data, size_t size)
{
    for (size_t done = 0; done < size;)
    {
        const auto written = ::write (descriptor, data + done, size - done);
        if (written <= 0)
            return false;
        done += static_cast<size_t> (written);
    }
    return true;
}

/** An ordinary user may not change the root folder, but may in a user namespace of its own,
    where it counts as root and its files stay its own. */
bool becomeRootOfOwnNamespace()
{
    // Returns true only if the file was opened and the whole text was written. A failed open skips
    // the write, and the descriptor is closed whether or not the write succeeded.
    const auto map = [] (const char* file, const std::string& text)
    {
        const int descriptor = ::open (file, O_WRONLY);
        const bool done = descriptor >= 0 && writeAll (descriptor, text.data(), text.size());
        if (descriptor >= 0)
            ::close (descriptor);
        return done;
    };
    // Both ids are read before unshare(): inside the new namespace they have no mapping yet, and
    // the calls would return the overflow id instead of the real one.
    const auto uid = ::geteuid();
    const auto gid = ::getegid();
    // The order matters. The namespace must exist before it can be mapped, and Linux lets an
    // unprivileged process write gid_map only after setgroups is denied. A map line gives the
    // inside id, the outside id and a count, so user 1000 writes "0 1000 1" and becomes root
    // inside. unshare() with this flag also needs a process with a single thread, which a freshly
    // forked child is.
    return ::unshare (CLONE_NEWUSER) == 0 && map ("/proc/self/setgroups", "deny")
        && map ("/proc/self/uid_map", "0 " + std::to_string (uid) + " 1")
        && map ("/proc/self/gid_map", "0 " + std::to_string (gid) + " 1");
}

/** Runs `work` in a child process whose root folder is `root`, so that whatever it writes at
    "/" lands in `root` and never on the real file system (root may write anywhere there, so
    permissions alone would not keep it off). Returns the text that `work` returned, or nothing
    when the child could not be set up or did not finish. */
std::optional<juce::String> runWithRootFolder (const juce::File& root, const std::function<juce::String()>& work)
{
    // The child sends its text through this pipe, since its memory is a copy: whatever `work`
    // changes in captured objects is lost to the parent when the child ends.
    int channel[2];
    if (::pipe (channel) != 0)
        return std::nullopt;

    const pid_t child = ::fork();
    if (child == 0)
    {
        ::close (channel[0]);
        // chroot() leaves the working folder where it was, outside the new root, so chdir ("/")
        // must follow it. The child leaves with _exit(), here and below, so that it runs none of
        // the destructors and exit handlers it inherited from the test program.
        if ((::geteuid() != 0 && ! becomeRootOfOwnNamespace())
            || ::chroot (root.getFullPathName().toRawUTF8()) != 0 || ::chdir ("/") != 0)
            ::_exit (3);

        const auto text = work();
        ::_exit (writeAll (channel[1], text.toRawUTF8(), text.getNumBytesAsUTF8()) ? 0 : 4);
    }

    ::close (channel[1]);
    // The read loop ends when every write end of the pipe is closed, which is why the parent
    // closed its own copy above; otherwise it would wait for ever. Reading comes before waitpid(),
    // so a child whose text is larger than the pipe's buffer can't block while the parent waits
    // for it.
    juce::MemoryOutputStream received;
    char buffer[256];
    for (ssize_t n; (n = ::read (channel[0], buffer, sizeof (buffer))) > 0;)
        received.write (buffer, static_cast<size_t> (n));
    ::close (channel[0]);

    int status = 0;
    // A failed fork also arrives here: with no writer left the loop above read nothing, and
    // `child` is negative. The exit codes 3 (setup failed) and 4 (text not sent) and death by a
    // signal all give nullopt, so a partly received text is never returned.
    if (child < 0 || ::waitpid (child, &status, 0) != child || ! WIFEXITED (status) || WEXITSTATUS (status) != 0)
        return std::nullopt;
    return received.toUTF8();
}

class PresetOperationsTest : public PresetTest
{
protected:
    // Hidden files and folders are listed too, so a temporary file left behind by a save would be
    // seen. Sorting ignores case, which puts "favourites.txt" before "Precious.jq04preset";
    // expected lists must follow that order. A folder that doesn't exist gives an empty list.
    juce::StringArray folderContents()
    {
        juce::StringArray names;
        for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
            names.add (f.getFileName());
        names.sort (true);
        return names;
    }

    bool save (const juce::String& name, bool overwrite, juce::String& error)
    {
        return manager->saveUserPreset (name, "Lead", overwrite, error);
    }
};
} // namespace

TEST_F (PresetOperationsTest, LoadingARowOutOfRangeOrUnreadableChangesNothing)
{
    const auto file = writeUserFile ("Doomed.jq04preset", presetText ("name=\"Doomed\" unitSeed=\"5\"",
                                                                      "<PARAM id=\"cutoff\" value=\"0.1\"/>"));
    manager->rescan();
    ASSERT_TRUE (manager->loadPreset (1));
    const auto values = processor.getParameters()[6]->getValue();
    const auto key = manager->currentKey;
    const auto baseline = manager->baseline;
    // Set to 0 after the successful load, so that only the failing loads below are counted.
    seedRequests = 0;

    file.deleteFile();
    // With 23 factory rows and one user preset the list has 24 entries: -1 and 24 lie just outside
    // it, while row 23 is in range but its file is gone. All three must fail before any parameter,
    // seed or current-preset field is touched.
    for (const int row : { -1, static_cast<int> (manager->entries.size()), rowNamed ("Doomed") })
    {
        EXPECT_FALSE (manager->loadPreset (row)) << row;
        EXPECT_EQ (seedRequests, 0);
        EXPECT_EQ (manager->currentKey, key);
        EXPECT_EQ (manager->currentIndex, 1);
        EXPECT_EQ (manager->baseline, baseline);
        EXPECT_EQ (processor.getParameters()[6]->getValue(), values);
    }
    EXPECT_EQ (rowNamed ("Doomed"), 23); // the row stays until the next rescan
}

TEST_F (PresetOperationsTest, UnitSeedIsSetOnlyByAPresetThatCarriesOne)
{
    writeUserFile ("No seed.jq04preset", presetText ("name=\"No seed\""));
    // The seed is an unsigned 32-bit number, so "-1" wraps round to 4294967295, the value expected
    // at the end.
    writeUserFile ("Seed.jq04preset", presetText ("name=\"Seed\" unitSeed=\"-1\""));
    manager->rescan();

    ASSERT_TRUE (manager->loadPreset (rowNamed ("No seed")));
    EXPECT_EQ (seedRequests, 0);
    EXPECT_EQ (seed, 77u);

    ASSERT_TRUE (manager->loadPreset (rowNamed ("Seed")));
    ASSERT_TRUE (manager->loadPreset (rowNamed ("Seed"))); // no parameter changes, the seed is set again
    EXPECT_EQ (seedRequests, 2);
    EXPECT_EQ (seed, 4294967295u);
}

TEST_F (PresetOperationsTest, OnlyChangedParametersAreSentEachAsOneGestureInOrder)
{
    HostRecorder host;
    processor.addListener (&host);

    // Row 0 is loaded twice running, so the second round starts from values that the same preset
    // has just set; the other rows start from the preset loaded before them.
    const struct { int row; bool again; } loads[] = { { 0, false }, { 0, true }, { 1, false }, { 13, false } };

    for (const auto [row, again] : loads)
    {
        SCOPED_TRACE (row);
        PresetData data;
        readPresetXml (*juce::parseXML (juce::String::fromUTF8 (factoryPresetTable[static_cast<size_t> (row)].document)), data);

        // The expected gestures are worked out before the load, while the parameters still hold
        // the old values. The comparison is exact, without a tolerance, so a parameter one
        // rounding step from its target counts as changed. A gesture's index is the parameter's
        // place in this list.
        std::vector<int> expected;
        const auto parameters = rangedParametersOf (processor.apvts);
        for (size_t i = 0; i < parameters.size(); ++i)
            if (parameters[i]->getValue() != normalisedValueFor (*parameters[i], data))
                expected.push_back (static_cast<int> (i));

        // openGestures is not reset with the other two, so a gesture left open in one round would
        // still show in the next.
        host.gestures.clear();
        host.changes = 0;
        ASSERT_TRUE (manager->loadPreset (row));
        EXPECT_EQ (host.gestures, expected);
        EXPECT_EQ (host.changes, static_cast<int> (expected.size()));
        EXPECT_EQ (host.openGestures, 0);

        // Loaded again, a choice or switch already holds its index and is not sent; only a
        // float whose stored value sits a rounding step from the target can be.
        if (again)
        {
            for (const int index : host.gestures)
                EXPECT_NE (dynamic_cast<juce::AudioParameterFloat*> (parameters[static_cast<size_t> (index)]), nullptr) << index;
        }
    }

    // The recorder is a local variable and the processor outlives it, so it must be taken off the
    // listener list before it goes.
    processor.removeListener (&host);
}

TEST_F (PresetOperationsTest, InitPatchRestoresDefaultsAndKeepsTheSeed)
{
    // A factory preset is loaded first so that there is a key, a category and a row for the Init
    // patch to clear. Afterwards the baseline equals the current values, which means the patch
    // counts as unmodified.
    ASSERT_TRUE (manager->loadPreset (22));
    const auto seedAfterLoad = seed;
    manager->loadInitPatch();

    for (auto* p : processor.getParameters())
        EXPECT_NEAR (p->getValue(), p->getDefaultValue(), 1e-6f);
    EXPECT_EQ (seed, seedAfterLoad);
    EXPECT_EQ (manager->currentIndex, -1);
    EXPECT_TRUE (manager->currentKey.isEmpty());
    EXPECT_EQ (manager->currentName, "Init");
    EXPECT_TRUE (manager->currentCategory.isEmpty());
    EXPECT_EQ (manager->currentBank, static_cast<int> (PresetBank::User));
    EXPECT_EQ (manager->baseline, manager->getParameterValues());
}

TEST_F (PresetOperationsTest, SavingUsesTheLegalTrimmedNameAndMakesThePresetCurrent)
{
    setReal ("cutoff", 0.25f);
    // Above 2147483647 on purpose: written through a signed 32-bit integer it would come out as
    // -394132705 in the file.
    seed = 3900834591u;
    juce::String error;
    ASSERT_TRUE (manager->saveUserPreset ("  My: Pad?  ", "Pad", false, error));
    EXPECT_TRUE (error.isEmpty());

    // The name is trimmed to "My: Pad?" and stored like that in the document; only the file name
    // also loses the ':' and the '?'. The key is "U:" followed by the file name, not the preset's
    // name.
    const auto file = folder.getChildFile ("My Pad.jq04preset");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (folderContents(), juce::StringArray ({ "My Pad.jq04preset" })); // no temporary left

    const auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("name"), "My: Pad?");
    EXPECT_EQ (xml->getStringAttribute ("category"), "Pad");
    EXPECT_EQ (xml->getStringAttribute ("unitSeed"), "3900834591");

    juce::MemoryOutputStream expected;
    createPresetXml (processor.apvts, "My: Pad?", "Pad", 3900834591u)->writeTo (expected, {});
    EXPECT_EQ (readBytes (file), expected.toUTF8());

    EXPECT_EQ (manager->currentKey, "U:My Pad.jq04preset");
    EXPECT_EQ (manager->currentName, "My: Pad?");
    EXPECT_EQ (manager->currentCategory, "Pad");
    EXPECT_EQ (manager->currentBank, static_cast<int> (PresetBank::User));
    EXPECT_EQ (manager->currentIndex, manager->indexOfKey ("U:My Pad.jq04preset"));
    EXPECT_EQ (manager->baseline, manager->getParameterValues());
    EXPECT_EQ (seed, 3900834591u);
}

TEST_F (PresetOperationsTest, FileNamesDropIllegalCharactersAndStopAt128)
{
    const auto longName = juce::String::repeatedString ("a", 200);
    const auto dotted = juce::String::repeatedString ("b", 195) + ".v2";

    // In the first case "\\n" is a backslash and the letter n, so the n survives. In the second
    // the slashes go but the dots stay, which leaves one file name inside the folder and no path
    // out of it. In the last, 195 + 3 characters are cut to 125 + 3 = 128: the short ending ".v2"
    // is kept and the part before it gives way. The limit applies before ".jq04preset" is added.
    const struct { juce::String name, fileName; } cases[] = {
        { "a\"b#c@d,e;f:g<h>i*j^k|l?m\\n/o", "abcdefghijklmno" },
        { "a/../../escape", "a....escape" },
        { longName, juce::String::repeatedString ("a", 128) },
        { dotted, juce::String::repeatedString ("b", 125) + ".v2" },
    };

    for (const auto& c : cases)
    {
        juce::String error;
        ASSERT_TRUE (save (c.name, false, error)) << c.name;
        const auto file = folder.getChildFile (c.fileName + ".jq04preset");
        ASSERT_TRUE (file.existsAsFile()) << c.fileName;
        EXPECT_EQ (juce::parseXML (file)->getStringAttribute ("name"), c.name); // the whole trimmed name
        EXPECT_EQ (manager->currentName, c.name);
        EXPECT_EQ (manager->currentKey, "U:" + c.fileName + ".jq04preset");
    }

    // One file for each case: no two names fell together and no temporary file stayed behind.
    EXPECT_EQ (folderContents().size(), 4);
}

TEST_F (PresetOperationsTest, NamesThatGiveNoVisibleFileNameAreRefused)
{
    // Each would be the file ".jq04preset" or another hidden one, which the list never shows.
    setReal ("cutoff", 0.3f);
    const auto before = manager->getParameterValues();
    // Characters are dropped before the leading dot is looked at: "?.x" becomes ".x" and
    // "../../escape" becomes "....escape", and both are refused. Overwriting is allowed here, so a
    // false result can't be the request for confirmation.
    for (const juce::String name : { "???", "///", "::", "  \"<>|*^  ", "", "   ", ".hidden", "../../escape", "?.x" })
    {
        EXPECT_EQ (userPresetFileName (name), juce::String()) << name;
        juce::String error;
        EXPECT_FALSE (save (name, true, error)) << name;
        EXPECT_EQ (error, "Cannot make a file name of \"" + name.trim() + "\"");
    }

    // The name is checked before the folder is created, so a refused name leaves nothing on disk.
    EXPECT_FALSE (folder.exists());
    EXPECT_EQ (manager->currentName, "Init");
    EXPECT_EQ (manager->getParameterValues(), before);
    EXPECT_EQ (manager->countInBank (static_cast<int> (PresetBank::User)), 0);

    // One character that the file name keeps is enough, wherever it stands.
    for (const auto& [name, fileName] : { std::pair { "?a", "a.jq04preset" }, std::pair { " !? ", "!.jq04preset" } })
        EXPECT_EQ (userPresetFileName (name), fileName) << name;
}

TEST_F (PresetOperationsTest, OverwriteIsRefusedUntilConfirmed)
{
    juce::String error;
    setReal ("cutoff", 0.1f);
    ASSERT_TRUE (save ("Twice", false, error));
    const auto file = folder.getChildFile ("Twice.jq04preset");
    const auto first = readBytes (file);

    setReal ("cutoff", 0.9f);
    // The Init patch makes the current name differ from "Twice", so a refused save that still
    // changed it would be noticed. It also resets the cutoff, which is why that is set again
    // afterwards.
    manager->loadInitPatch();
    setReal ("cutoff", 0.9f);
    EXPECT_FALSE (save ("Twice", false, error));
    // A false result with the error untouched means that the preset exists and the caller must ask
    // before overwriting; real failures fill in the text. The "kept" check below shows that the
    // argument isn't even cleared, so a caller should pass in an empty string.
    EXPECT_TRUE (error.isEmpty());
    EXPECT_EQ (readBytes (file), first);
    EXPECT_EQ (manager->currentName, "Init"); // nothing else changed

    error = "kept";
    EXPECT_FALSE (save ("Twice", false, error));
    EXPECT_EQ (error, "kept");

    EXPECT_TRUE (save ("Twice", true, error));
    EXPECT_NE (readBytes (file), first);
    // 0.9 has no exact float; the nearest one is written with nine significant digits, as
    // 0.899999976.
    EXPECT_TRUE (readBytes (file).contains ("<PARAM id=\"cutoff\" value=\"0.899999976\""));
    EXPECT_EQ (manager->countInBank (static_cast<int> (PresetBank::User)), 1);
}

TEST_F (PresetOperationsTest, AFileInPlaceOfTheFolderFailsWithCannotCreate)
{
    folder.getParentDirectory().createDirectory();
    ASSERT_TRUE (folder.replaceWithText ("in the way"));

    juce::String error;
    EXPECT_FALSE (save ("Blocked", false, error));
    EXPECT_EQ (error, "Cannot create " + folder.getFullPathName());
    EXPECT_EQ (readBytes (folder), "in the way");
    EXPECT_EQ (manager->currentName, "Init");
}

TEST_F (PresetOperationsTest, WithoutAHomeFolderNothingIsWrittenAtTheRoot)
{
    // Without a home folder the framework would put the documents at "/Documents"; in the
    // child the root folder is an empty one of the test's, which must stay empty.
    const auto root = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("root");
    ASSERT_TRUE (root.createDirectory());

    // The setenv() and the changes to the manager happen in the child's copy and don't reach this
    // process. The report is one string because text is all that comes back from the child.
    const auto report = runWithRootFolder (root, [this]
    {
        ::setenv ("HOME", "", 1);
        const auto lostFolder = getUserPresetFolder();
        juce::String error;
        const bool saved = save ("Nowhere", false, error);
        manager->favourites.add ("F:01_MkI_Flute.jq04preset");
        manager->saveFavourites();
        manager->rescan();
        return "folder: " + lostFolder.getFullPathName() + "\nsaved: " + (saved ? "yes" : "no") + "\nerror: " + error
             + "\npresets: " + juce::String (manager->entries.size());
    });
    // The listing is taken and the folder removed before the first ASSERT, which could leave the
    // test early.
    const auto written = root.findChildFiles (juce::File::findFilesAndDirectories, true, "*", juce::File::FollowSymlinks::no);
    root.deleteRecursively();

    ASSERT_TRUE (report) << "the child with a root folder of its own failed (setting one up needs root or user namespaces)";
    // The factory presets are still listed without a folder, hence 23. The error ends after
    // "Cannot create " because the folder's path is empty.
    EXPECT_EQ (*report, juce::String ("folder: \nsaved: no\nerror: Cannot create \npresets: 23"));
    EXPECT_TRUE (written.isEmpty()) << written.getFirst().getFullPathName();
}

TEST_F (PresetOperationsTest, AFolderInPlaceOfThePresetFileFailsWithCannotWrite)
{
    // create() also makes the missing parent folders, so "Taken.jq04preset" becomes a folder that
    // isn't empty. It must not be taken for an existing preset: that would return false with an
    // empty error, as if confirmation were wanted.
    ASSERT_TRUE (folder.getChildFile ("Taken.jq04preset/inside.txt").create().wasOk());

    juce::String error;
    EXPECT_FALSE (save ("Taken", false, error));
    EXPECT_EQ (error, "Cannot write " + folder.getChildFile ("Taken.jq04preset").getFullPathName());
    EXPECT_TRUE (folder.getChildFile ("Taken.jq04preset/inside.txt").existsAsFile());
    EXPECT_EQ (folderContents(), juce::StringArray ({ "Taken.jq04preset" }));
}

TEST_F (PresetOperationsTest, AReadOnlyFolderFailsWithCannotWriteAndKeepsTheOldFile)
{
    juce::String error;
    ASSERT_TRUE (save ("Kept", false, error));
    const auto file = folder.getChildFile ("Kept.jq04preset");
    const auto before = readBytes (file);
    // Only the folder is made read-only, not the file in it. For an ordinary user the file itself
    // could still be written in place, so the save fails because it needs to create a new file
    // beside the old one.
    ASSERT_TRUE (folder.setReadOnly (true));

    setReal ("cutoff", 0.05f);
    {
        AccessAsAnotherUser nobody;
        EXPECT_FALSE (save ("Kept", true, error));
    }
    // Undone before the checks, since entries can't be deleted from a folder without write access
    // to it.
    folder.setReadOnly (false);

    EXPECT_EQ (error, "Cannot write " + file.getFullPathName());
    EXPECT_EQ (readBytes (file), before);
    EXPECT_EQ (folderContents(), juce::StringArray ({ "Kept.jq04preset" }));
}

TEST_F (PresetOperationsTest, AFailedWriteLeavesTheOldFilesIntact)
{
    juce::String error;
    ASSERT_TRUE (save ("Precious", false, error));
    const auto file = folder.getChildFile ("Precious.jq04preset");
    const auto before = readBytes (file);

    manager->favourites = { "F:01_MkI_Flute.jq04preset" };
    manager->saveFavourites();
    const auto favouritesFile = folder.getChildFile ("favourites.txt");
    ASSERT_EQ (readBytes (favouritesFile), "F:01_MkI_Flute.jq04preset");

    setReal ("cutoff", 0.05f);
    // The repeated key is what makes the list too long: 25 + 50 × (2 + 26) = 1425 bytes against a
    // limit of 64. The two different keys alone would take 53 bytes and fit.
    for (int i = 0; i < 50; ++i)
        manager->favourites.add ("F:02_MkI_Violin.jq04preset");
    {
        FileSizeLimit limit (64); // each write runs out of room part of the way through
        EXPECT_FALSE (save ("Precious", true, error));
        manager->saveFavourites();
    }

    EXPECT_EQ (error, "Cannot write " + file.getFullPathName());
    EXPECT_EQ (readBytes (file), before);
    EXPECT_EQ (readBytes (favouritesFile), "F:01_MkI_Flute.jq04preset");
    EXPECT_EQ (folderContents(), juce::StringArray ({ "favourites.txt", "Precious.jq04preset" }));
}

TEST_F (PresetOperationsTest, FavouritesFileHoldsTheKeysSeparatedByCrLf)
{
    // An empty list still writes a file, of 0 bytes, and the save creates the folder when it isn't
    // there yet.
    manager->saveFavourites();
    const auto file = folder.getChildFile ("favourites.txt");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (file.getSize(), 0);

    manager->favourites = { "F:01_MkI_Flute.jq04preset", juce::String (juce::CharPointer_UTF8 ("U:Caf\xc3\xa9.jq04preset")) };
    manager->saveFavourites();
    EXPECT_EQ (readBytes (file), juce::String (juce::CharPointer_UTF8 ("F:01_MkI_Flute.jq04preset\r\nU:Caf\xc3\xa9.jq04preset")));
    // The line break stands between the keys and not after the last one; the é takes two bytes in
    // UTF-8, which makes the second key 18 bytes long.
    EXPECT_EQ (file.getSize(), 25 + 2 + 18);

    // No file exists for the user key, yet the rescan must not drop it from the favourites.
    manager->rescan();
    EXPECT_EQ (manager->favourites.size(), 2);
}

TEST_F (PresetOperationsTest, AFavouritesFileNotReadWholeIsSetAsideBeforeTheFirstWrite)
{
    const std::string flute = "F:01_MkI_Flute.jq04preset", violin = "F:02_MkI_Violin.jq04preset",
                      cafe = "U:Caf\xc3\xa9.jq04preset", toggled = "F:05_MkI_Solo_Lead.jq04preset";
    std::string oversized;
    // Stops at the first size above the limit, so the file is too large by less than one line.
    while (oversized.size() <= static_cast<size_t> (kMaxPresetFileBytes))
        oversized += violin + "\r\n";

    struct Case
    {
        const char* what;
        std::string old;
        std::string written; // after one toggle, as the read favourites and the new key are written
        bool setAside;
    };

    // Nothing is taken from an oversized file, so only the new key is written. At a NUL the
    // reading stops, and "U:After" survives only in the copy set aside. The lone byte E9 is read
    // as é and written back as UTF-8. The NUL is added as a single char because a string literal
    // would end at it.
    const Case cases[] {
        { "larger than a preset file may be", oversized, toggled, true },
        { "with a NUL byte", flute + "\r\n" + violin + '\0' + "\r\nU:After.jq04preset", flute + "\r\n" + violin + "\r\n" + toggled, true },
        { "with bytes that are not UTF-8", flute + "\r\nU:Caf\xe9.jq04preset", flute + "\r\n" + cafe + "\r\n" + toggled, true },
        // Past its byte order mark, read whole: the lines are written as they came.
        { "valid, with a byte order mark, lone CRs and blank lines", "\xef\xbb\xbf" + flute + "\r" + cafe + "\n\n  \r\n" + violin,
          flute + "\r\n" + cafe + "\r\n" + violin + "\r\n" + toggled, false },
    };

    const auto file = folder.getChildFile ("favourites.txt");
    // This name is already taken in each case, so the old file has to go to the next free one,
    // ending in "2", and the earlier copy must keep its bytes.
    const auto earlierCopy = folder.getChildFile ("favourites.txt.unreadable");
    const auto aside = folder.getChildFile ("favourites.txt.unreadable2");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        removeMakerFolder();
        ASSERT_TRUE (folder.createDirectory());
        ASSERT_TRUE (jq04test::placeBytes (file, c.old));
        ASSERT_TRUE (jq04test::placeBytes (earlierCopy, "set aside before"));
        // The manager is made only after the files are in place, because it reads the favourites
        // when it is set up; no rescan follows.
        makeManager();

        manager->favourites.add (toggled);
        manager->saveFavourites();
        // EXPECT_TRUE with == keeps a failure from printing the whole oversized text, which
        // EXPECT_EQ would do.
        EXPECT_TRUE (jq04test::bytesOf (file) == c.written) << "the favourites file does not hold the favourites as read, and the key";
        EXPECT_EQ (jq04test::bytesOf (earlierCopy), "set aside before");
        EXPECT_EQ (aside.existsAsFile(), c.setAside);
        if (c.setAside)
        {
            EXPECT_TRUE (jq04test::bytesOf (aside) == c.old) << "the old file is not beside the new one, byte for byte";
        }

        // The new file is the favourites' own: the next toggle writes over it.
        manager->favourites.removeString (toggled);
        manager->saveFavourites();
        // The favourites file and the earlier copy make 2, and a file set aside makes 3. If the
        // second save set a file aside again, the count would be one higher.
        EXPECT_EQ (folderContents().size(), c.setAside ? 3 : 2);
    }
}

TEST_F (PresetOperationsTest, StateHooksStoreAndRestoreTheCurrentPreset)
{
    ASSERT_TRUE (manager->loadPreset (4));
    juce::XmlElement state ("PARAMETERS");
    // An attribute that is already there must be left alone: the three preset attributes are added
    // after it, so their positions start at 1.
    state.setAttribute ("unitSeed", "1");
    manager->writeState (state);
    ASSERT_EQ (state.getNumAttributes(), 4);
    EXPECT_EQ (state.getAttributeName (1), "presetKey");
    EXPECT_EQ (state.getAttributeName (2), "presetName");
    EXPECT_EQ (state.getAttributeName (3), "presetCategory");
    EXPECT_EQ (state.getStringAttribute ("presetKey"), "F:05_MkI_Solo_Lead.jq04preset");
    EXPECT_EQ (state.getStringAttribute ("presetName"), "Solo Lead");
    EXPECT_EQ (state.getStringAttribute ("presetCategory"), "Lead");

    // A factory key with values that differ from the preset: the mark shows.
    manager->loadInitPatch();
    setReal ("cutoff", 0.11f);
    manager->readState (state);
    EXPECT_EQ (manager->currentIndex, 4);
    EXPECT_EQ (manager->currentBank, static_cast<int> (PresetBank::MarkI));
    EXPECT_EQ (manager->currentName, "Solo Lead");
    // For a key that is found, the baseline comes from the preset and not from the current values,
    // so the edited cutoff still counts as a change after the state is restored.
    EXPECT_NE (manager->baseline, manager->getParameterValues());
    ASSERT_TRUE (manager->loadPreset (4));
    manager->readState (state);
    ASSERT_EQ (manager->baseline.size(), 36u);
    const auto values = manager->getParameterValues();
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_NEAR (manager->baseline[i], values[i], 1e-6f) << i; // within the modified mark's tolerance

    // A user key whose file has gone: the state's description, no mark.
    juce::XmlElement gone ("PARAMETERS");
    gone.setAttribute ("presetKey", "U:Gone.jq04preset");
    gone.setAttribute ("presetName", "Gone");
    gone.setAttribute ("presetCategory", "Bass");
    setReal ("cutoff", 0.33f);
    manager->readState (gone);
    EXPECT_EQ (manager->currentIndex, -1);
    EXPECT_EQ (manager->currentKey, "U:Gone.jq04preset");
    EXPECT_EQ (manager->currentName, "Gone");
    EXPECT_EQ (manager->currentCategory, "Bass");
    EXPECT_EQ (manager->currentBank, static_cast<int> (PresetBank::User));
    // With no preset to compare against, the current values become the baseline.
    EXPECT_EQ (manager->baseline, manager->getParameterValues());

    // A missing name and an empty one differ: without the attribute the state is treated as the
    // Init patch, while an attribute that is present but empty is used as it is.
    juce::XmlElement bare ("PARAMETERS");
    manager->readState (bare);
    EXPECT_EQ (manager->currentName, "Init");
    EXPECT_TRUE (manager->currentKey.isEmpty());
    bare.setAttribute ("presetName", "");
    manager->readState (bare);
    EXPECT_TRUE (manager->currentName.isEmpty());
}

TEST_F (PresetOperationsTest, TheProcessorsManagerHandsTheSeedToTheAudioThread)
{
    // This is the processor's own manager, not the fixture's `manager`, so the seed goes to the
    // processor's atomics instead of the fixture's `seed` and `seedRequests`. Loading a preset
    // with a seed must both store the value and raise reseedPending; the flag starts out false, so
    // setting up the manager must not ask for a reseed.
    auto& own = processor.presetManager;
    EXPECT_EQ (own.entries.size(), 23u);
    EXPECT_EQ (own.baseline, own.getParameterValues());
    EXPECT_FALSE (processor.reseedPending.load());

    ASSERT_TRUE (own.loadPreset (21));
    EXPECT_EQ (processor.unitSeed.load(), 3900834591u);
    EXPECT_TRUE (processor.reseedPending.load());
    EXPECT_EQ (own.getUnitSeed(), 3900834591u);
}
