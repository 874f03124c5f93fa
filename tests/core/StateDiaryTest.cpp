/*
 * Checks the text diary in which StateDiary notes state and model events. log() puts an event with
 * its value into a ring, on whatever thread calls it, and a flush, asked for by the test, the
 * timer or the destructor, writes the ring to a file under HOME. The tests read that file back,
 * take the instance id from the header line and compare the event lines without their time stamps.
 * They all share one path, so the fixture deletes the folder before and after each test.
 */
#include <gtest/gtest.h>

#include "ParameterLayout.h"
#include "ProgramInfo.h"
#include "ParameterOnlyProcessor.h"
#include "diary/StateDiary.h"

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <thread>
#include <vector>

using zorvel::DiaryEvent;

namespace
{
// The smallest processor that owns the instrument's real parameter tree, so that the model
// parameter is attached to a processor as it is in the instrument.
class ParameterHost : public jq04test::ParameterOnlyProcessor
{
public:
    ParameterHost() : apvts (*this, nullptr, "PARAMETERS", createParameterLayout()) {}

    juce::AudioProcessorValueTreeState apvts;
};

juce::File diaryFolder()
{
    // HOME is read afresh on each call, so the path follows a test that changes it. The fixture
    // deletes this folder, so HOME must point to a place where the test run may do that.
    return juce::File (juce::String (std::getenv ("HOME"))).getChildFile (".config/ZORVEL");
}

juce::File diaryFile() { return diaryFolder().getChildFile ("jq04_diario.txt"); }
juce::File previousDiaryFile() { return diaryFolder().getChildFile ("jq04_diario.1.txt"); }

// The file's lines, checking on the way that every line ends with CRLF.
juce::StringArray readLines (const juce::File& file = diaryFile())
{
    // A missing file reads as empty text and gives no lines, so the callers' line counts catch it.
    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.isEmpty() || text.endsWith ("\r\n"));
    // With the full pairs taken out, a CR or LF that remains stood alone.
    EXPECT_FALSE (text.replace ("\r\n", "").containsAnyOf ("\r\n")) << "a line end that is not CRLF";

    juce::StringArray lines;
    // The last CRLF is cut off first, or an empty line would be added at the end. Splitting at LF
    // leaves a CR on the lines, which the loop trims: "\r\nhead\r\nevent\r\n" becomes an empty
    // line, "head" and "event".
    lines.addTokens (text.upToLastOccurrenceOf ("\r\n", false, false), "\n", "");

    for (auto& line : lines)
        line = line.trimCharactersAtEnd ("\r");

    return lines;
}

// A header line's instance id, checking the header's form.
juce::String headerId (const juce::String& header, const juce::String& description)
{
    std::smatch match;
    // The match keeps positions within this string, so the string needs a name and must live as
    // long as the match.
    const auto text = header.toStdString();
    // Date, time, "#", a counter without leading zeros, a dot and four hex digits, then the
    // description. "#3.0a1f" gives the id 3.0a1f.
    const std::regex form (R"(^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}  #([1-9]\d*\.[0-9a-f]{4})  (.*)$)");

    if (! std::regex_match (text, match, form))
    {
        ADD_FAILURE() << "not a header line: " << text;
        // The empty id makes the caller's line comparisons fail too, so a bad header cannot slip
        // through.
        return {};
    }

    EXPECT_EQ (match[2].str(), description.toStdString());
    return match[1].str();
}

// An event line without its time stamp, checking the stamp's form.
std::string withoutTime (const juce::String& line)
{
    EXPECT_TRUE (std::regex_match (line.substring (0, 12).toStdString(), std::regex (R"(\d{2}:\d{2}:\d{2}\.\d{3})")))
        << line;
    // The stamp takes 12 characters, as in 12:34:56.789. The two spaces after it stay, because
    // eventLine starts with them.
    return line.substring (12).toStdString();
}

std::string eventLine (const juce::String& id, const char* rest)
{
    // With id 3.0a1f and "prepareToPlay" this gives "  #3.0a1f  prepareToPlay"; the thread mark
    // has to be part of `rest` or be added by the caller.
    return ("  #" + id + "  " + rest).toStdString();
}

class StateDiaryTest : public testing::Test
{
protected:
    void SetUp() override { diaryFolder().deleteRecursively(); }
    void TearDown() override
    {
        // The destructors write what is left in the rings, so the diaries have to go before the
        // folder is deleted, or they would make it again.
        diaries.clear();
        diaryFolder().deleteRecursively();
    }

    zorvel::StateDiary& makeDiary (const juce::String& description = "test instance")
    {
        // Held by pointer, so the reference handed out stays valid when a second diary makes the
        // vector grow.
        return *diaries.emplace_back (std::make_unique<zorvel::StateDiary> (model(), description));
    }

    juce::RangedAudioParameter& model() { return *host.apvts.getParameter ("filterMode"); }

    // Declared before the diaries and therefore destroyed after them; they are attached to a
    // parameter that this host owns.
    ParameterHost host;
    std::vector<std::unique_ptr<zorvel::StateDiary>> diaries;
};
} // namespace

TEST_F (StateDiaryTest, WritesABlankLineAHeaderAndOneCrlfLinePerEvent)
{
    auto& diary = makeDiary ("ZORVEL JQ-04 for the test");
    diary.log (DiaryEvent::instanceCreated, 0.0f);
    diary.log (DiaryEvent::prepareToPlay, 0.0f);
    // Joined before the flush, so the event is in the ring by then. The thread gives its line the
    // mark "altro thread", while the test's own thread counts as the message thread.
    std::thread ([&] { diary.log (DiaryEvent::firstAudioBlock, 1.0f); }).join();
    diary.flush();

    EXPECT_EQ (diaryFile().getFullPathName(),
               juce::String (std::getenv ("HOME")) + "/.config/ZORVEL/jq04_diario.txt");
    EXPECT_TRUE (diaryFile().loadFileAsString().startsWith ("\r\n"));

    const auto lines = readLines();
    // A blank line, the header and three events.
    ASSERT_EQ (lines.size(), 5) << lines.joinIntoString ("|");
    EXPECT_EQ (lines[0], "");
    const auto id = headerId (lines[1], "ZORVEL JQ-04 for the test");
    EXPECT_EQ (withoutTime (lines[2]), eventLine (id, "istanza creata  Mk I (0.000)  [messaggi]"));
    EXPECT_EQ (withoutTime (lines[3]), eventLine (id, "prepareToPlay  Mk I (0.000)  [messaggi]"));
    EXPECT_EQ (withoutTime (lines[4]), eventLine (id, "primo blocco audio  Mk II (1.000)  [altro thread]"));
}

TEST_F (StateDiaryTest, EveryEventCodeHasItsText)
{
    // The codes are written as numbers, so a changed order of the enumerators would show. Codes 11
    // and 255 lie past the named events and give a question mark.
    const std::vector<std::pair<int, const char*>> cases {
        { 0, "istanza creata" },  { 1, "prepareToPlay" },      { 2, "primo blocco audio" },
        { 3, "getState (salva)" }, { 4, "setState: nel file" }, { 5, "setState: dopo" },
        { 6, "editor aperto" },   { 7, "editor chiuso" },      { 8, "CAMBIO modello" },
        { 9, "gesto inizio" },    { 10, "gesto fine" },        { 11, "?" },
        { 255, "?" }
    };

    auto& diary = makeDiary();

    for (const auto& [code, text] : cases)
        diary.log (static_cast<DiaryEvent> (code), -1.0f);

    diary.flush();

    const auto lines = readLines();
    // The 2 stands for the blank line and the header, which come before the events; the index
    // below is shifted by the same amount.
    ASSERT_EQ (lines.size(), 2 + static_cast<int> (cases.size()));
    const auto id = headerId (lines[1], "test instance");

    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ (withoutTime (lines[2 + static_cast<int> (i)]), eventLine (id, cases[i].second) + "  [messaggi]");
}

TEST_F (StateDiaryTest, ValueShowsAsModelWithThreeDecimalsUnlessNegative)
{
    // The model's name is chosen from the exact value, while the number is rounded for display. So
    // 0.4999 prints as Mk I (0.500) and 0.5 as Mk II (0.500). Below zero, neither name nor number
    // appears.
    const std::vector<std::pair<float, const char*>> cases {
        { -1.0f, "setState: nel file  [messaggi]" },
        { -0.25f, "setState: nel file  [messaggi]" },
        { 0.0f, "setState: nel file  Mk I (0.000)  [messaggi]" },
        { 0.25f, "setState: nel file  Mk I (0.250)  [messaggi]" },
        { 0.4999f, "setState: nel file  Mk I (0.500)  [messaggi]" },
        { 0.5f, "setState: nel file  Mk II (0.500)  [messaggi]" },
        { 1.0f, "setState: nel file  Mk II (1.000)  [messaggi]" }
    };

    auto& diary = makeDiary();

    for (const auto& c : cases)
        diary.log (DiaryEvent::setStateFromFile, c.first);

    diary.flush();

    const auto lines = readLines();
    ASSERT_EQ (lines.size(), 2 + static_cast<int> (cases.size()));
    const auto id = headerId (lines[1], "test instance");

    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ (withoutTime (lines[2 + static_cast<int> (i)]), eventLine (id, cases[i].second)) << cases[i].first;
}

TEST_F (StateDiaryTest, RestoreFlagAndGesturesOnTheModelParameterAreNoted)
{
    auto& diary = makeDiary();

    // The code that restores a state sets this flag around the restore. It is down again before
    // the flush, so the mark expected below must have been taken when the event was logged.
    diary.insideSetState.exchange (true);
    diary.log (DiaryEvent::setStateFromFile, 1.0f);
    diary.insideSetState.exchange (false);

    // No log() call here: the diary listens to the model parameter by itself. The gesture's start
    // shows the old value 0, the change and the end show 1, and the mark for an open gesture is
    // gone on the end line.
    model().beginChangeGesture();
    model().setValueNotifyingHost (1.0f);
    model().endChangeGesture();
    diary.flush();

    const auto lines = readLines();
    ASSERT_EQ (lines.size(), 6) << lines.joinIntoString ("|");
    const auto id = headerId (lines[1], "test instance");
    EXPECT_EQ (withoutTime (lines[2]), eventLine (id, "setState: nel file  Mk II (1.000)  [messaggi, dentro setState]"));
    EXPECT_EQ (withoutTime (lines[3]), eventLine (id, "gesto inizio  Mk I (0.000)  [messaggi, gesto aperto]"));
    EXPECT_EQ (withoutTime (lines[4]), eventLine (id, "CAMBIO modello  Mk II (1.000)  [messaggi, gesto aperto]"));
    EXPECT_EQ (withoutTime (lines[5]), eventLine (id, "gesto fine  Mk II (1.000)  [messaggi]"));
}

TEST_F (StateDiaryTest, AParameterChangeFromAnotherThreadIsMarkedSo)
{
    auto& diary = makeDiary();
    // The mark names the thread that changed the parameter, although this test's thread does the
    // flush.
    std::thread ([&] { model().setValueNotifyingHost (1.0f); }).join();
    diary.flush();

    const auto lines = readLines();
    ASSERT_EQ (lines.size(), 3);
    EXPECT_EQ (withoutTime (lines[2]), eventLine (headerId (lines[1], "test instance"), "CAMBIO modello  Mk II (1.000)  [altro thread]"));
}

TEST_F (StateDiaryTest, EachInstanceWritesItsHeaderOnceWithTheNextIdAndTheSameTag)
{
    auto& first = makeDiary ("first");
    auto& second = makeDiary ("second");

    // The header comes with an instance's first written event, not when it is made. The seven
    // lines are blank, header and event for each diary, then one more event of the first without a
    // second header.
    first.log (DiaryEvent::instanceCreated, 0.0f);
    first.flush();
    second.log (DiaryEvent::instanceCreated, 1.0f);
    second.flush();
    first.log (DiaryEvent::getState, 0.0f);
    first.flush();

    const auto lines = readLines();
    ASSERT_EQ (lines.size(), 7) << lines.joinIntoString ("|");
    EXPECT_EQ (lines[0], "");
    EXPECT_EQ (lines[3], "");
    const auto firstId = headerId (lines[1], "first");
    const auto secondId = headerId (lines[4], "second");

    // The part after the dot is shared by both diaries; the number before it goes up by one. It is
    // compared with the first diary's number and not with a fixed one, since other tests of the
    // same run use up numbers too.
    EXPECT_EQ (secondId.fromFirstOccurrenceOf (".", false, false), firstId.fromFirstOccurrenceOf (".", false, false));
    EXPECT_EQ (secondId.upToFirstOccurrenceOf (".", false, false).getIntValue(),
               firstId.upToFirstOccurrenceOf (".", false, false).getIntValue() + 1);

    EXPECT_EQ (withoutTime (lines[2]), eventLine (firstId, "istanza creata  Mk I (0.000)  [messaggi]"));
    EXPECT_EQ (withoutTime (lines[5]), eventLine (secondId, "istanza creata  Mk II (1.000)  [messaggi]"));
    EXPECT_EQ (withoutTime (lines[6]), eventLine (firstId, "getState (salva)  Mk I (0.000)  [messaggi]"));
}

TEST_F (StateDiaryTest, ADiaryThatLogsNothingNeverTouchesTheFileSystem)
{
    {
        // Neither flushing an empty ring nor destroying the diary may create the folder.
        auto diary = std::make_unique<zorvel::StateDiary> (model(), "silent");
        diary->flush();
    }

    EXPECT_FALSE (diaryFolder().exists());
}

TEST_F (StateDiaryTest, TheDestructorWritesWhatTheRingStillHolds)
{
    {
        zorvel::StateDiary diary (model(), "short-lived");
        // No flush follows, so the line can only come from the destructor at the end of this
        // block.
        diary.log (DiaryEvent::editorClosed, 0.0f);
    }

    const auto lines = readLines();
    ASSERT_EQ (lines.size(), 3);
    EXPECT_EQ (withoutTime (lines[2]), eventLine (headerId (lines[1], "short-lived"), "editor chiuso  Mk I (0.000)  [messaggi]"));

    // Detached from the parameter: a later change is not logged by anyone.
    model().setValueNotifyingHost (1.0f);
    EXPECT_EQ (readLines().size(), 3);
}

TEST_F (StateDiaryTest, AFullRingDropsAndCountsTheRestUntilTheNextFlush)
{
    auto& diary = makeDiary();

    // The first 256 events carry 0 and the remaining 44 carry 1. All the lines kept must show 0,
    // which proves that a full ring refuses new events and does not overwrite old ones.
    for (int i = 0; i < 300; ++i)
        diary.log (DiaryEvent::modelChange, i < zorvel::kDiaryRingSize ? 0.0f : 1.0f);

    diary.flush();
    // The flush has emptied the ring, so this event finds room again.
    diary.log (DiaryEvent::gestureEnd, 1.0f);
    diary.flush();

    const auto lines = readLines();
    // Blank line and header, 256 events, the line with the loss count, and the later event: 260
    // lines, with the count at index 258.
    ASSERT_EQ (lines.size(), 2 + 256 + 1 + 1);
    const auto id = headerId (lines[1], "test instance");

    for (int i = 2; i < 2 + 256; ++i)
        EXPECT_EQ (withoutTime (lines[i]), eventLine (id, "CAMBIO modello  Mk I (0.000)  [messaggi]")) << i;

    // 300 minus 256 leaves 44. This line carries neither a time nor an id.
    EXPECT_EQ (lines[258], "   (44 righe perse)");
    EXPECT_EQ (withoutTime (lines[259]), eventLine (id, "gesto fine  Mk II (1.000)  [messaggi]"));
}

TEST_F (StateDiaryTest, EveryEventFromSeveralThreadsIsWrittenWholeOrCountedLost)
{
    constexpr int kThreads = 4;
    // 12000 events in all against a ring of 256, so the writers may well outrun the flushes.
    // Losing events is allowed as long as they are counted.
    constexpr int kEventsPerThread = 3000;
    auto& diary = makeDiary();

    // Thread k logs event k with value k / 8, so a torn record would show a mismatched pair.
    std::atomic<int> running { kThreads };
    std::vector<std::thread> threads;

    for (int k = 0; k < kThreads; ++k)
        threads.emplace_back ([&, k]
        {
            for (int i = 0; i < kEventsPerThread; ++i)
                diary.log (static_cast<DiaryEvent> (k), static_cast<float> (k) / 8.0f);

            --running;
        });

    // The timer needs a running message loop, which this test does not have, so this thread is the
    // one that flushes.
    while (running.load() > 0)
        diary.flush();

    // A counter of 0 does not mean the threads have ended, and destroying a std::thread that was
    // not joined ends the program.
    for (auto& t : threads)
        t.join();

    // Picks up what was logged after the last pass of the loop above.
    diary.flush();

    const auto lines = readLines();
    ASSERT_GE (lines.size(), 2);
    const auto id = headerId (lines[1], "test instance");

    std::vector<std::string> expected;

    // Eighths up to 3/8 are exact in a float and print in full with three decimals: k = 1 gives
    // 0.125. All stay below 0.5, so each line names Mk I.
    for (int k = 0; k < kThreads; ++k)
        expected.push_back (eventLine (id, diaryEventText (static_cast<DiaryEvent> (k)))
                            + juce::String::formatted ("  Mk I (%.3f)  [altro thread]", k / 8.0).toStdString());

    std::vector<int> written (kThreads, 0);
    int lost = 0;
    const std::regex lostLine (R"(^   \((\d+) righe perse\)$)");

    for (int i = 2; i < lines.size(); ++i)
    {
        std::smatch match;
        const auto text = lines[i].toStdString();

        if (std::regex_match (text, match, lostLine))
        {
            // Losses can be reported several times, between any two flushes, so the counts are
            // added up.
            lost += std::stoi (match[1].str());
            continue;
        }

        const auto rest = withoutTime (lines[i]);
        const auto found = std::find (expected.begin(), expected.end(), rest);
        // A line that matches none of the four expected ones would hold parts of two events.
        ASSERT_NE (found, expected.end()) << text;
        ++written[static_cast<size_t> (found - expected.begin())];
    }

    int total = lost;

    for (int count : written)
        total += count;

    // Written and lost together must give 12000, so no event is doubled or vanishes without being
    // counted.
    EXPECT_EQ (total, kThreads * kEventsPerThread);
}

TEST_F (StateDiaryTest, AnEventLineShowsWhenItWasLoggedNotWhenItWasWritten)
{
    auto& diary = makeDiary();

    const auto before = juce::Time::getCurrentTime();
    diary.log (DiaryEvent::editorOpened, 0.0f);
    const auto after = juce::Time::getCurrentTime();
    // Keeps the time of logging well apart from the time of writing, so a stamp taken during the
    // flush would miss the upper bound below.
    std::this_thread::sleep_for (std::chrono::milliseconds (300));
    const auto flushStart = juce::Time::getCurrentTime();
    diary.flush();
    const auto flushEnd = juce::Time::getCurrentTime();

    const auto lines = readLines();
    ASSERT_EQ (lines.size(), 3);

    // Milliseconds since local midnight, compared on the 24-hour circle.
    const auto ofDay = [] (const juce::Time& t)
    { return ((t.getHours() * 60 + t.getMinutes()) * 60 + t.getSeconds()) * 1000 + t.getMilliseconds(); };
    const auto stamp = lines[2].substring (0, 12);
    // For 12:34:56.789: 12 * 60 + 34 = 754 minutes, 45296 seconds, 45296789 ms.
    const int logged = ((stamp.substring (0, 2).getIntValue() * 60 + stamp.substring (3, 5).getIntValue()) * 60
                        + stamp.substring (6, 8).getIntValue()) * 1000 + stamp.substring (9).getIntValue();
    // Brings a difference into the range from -12 to +12 hours, so a run across midnight works.
    // With a = 5 and b = 86399995 the difference is -86399990; adding a day gives 10, and adding
    // and taking away half a day leaves it at 10.
    const auto offset = [] (int a, int b) { return ((a - b) % 86400000 + 86400000 + 43200000) % 86400000 - 43200000; };

    // The flush reads its counter and then the wall clock: whatever time passes between the two
    // reads, all within the flush, makes the stamp later; whole milliseconds allow two more.
    // The line is written 300 ms after the event, far past that bound on any but a stalled machine.
    const auto flushTime = static_cast<int> ((flushEnd - flushStart).inMilliseconds());
    EXPECT_GE (offset (logged, ofDay (before)), -1) << stamp;
    EXPECT_LE (offset (logged, ofDay (after)), flushTime + 2) << stamp;
}

TEST_F (StateDiaryTest, RotatesOnlyAFileLargerThanOneMebibyte)
{
    struct Case
    {
        juce::int64 size;
        bool rotated;
    };

    // One byte over the limit rotates; exactly the limit does not.
    for (const auto& c : { Case { zorvel::kDiaryRotateBytes + 1, true }, Case { zorvel::kDiaryRotateBytes, false } })
    {
        SCOPED_TRACE (c.size);
        diaryFolder().deleteRecursively();
        ASSERT_TRUE (diaryFolder().createDirectory());

        // The CRLF takes two of the bytes, so the file has exactly the wanted size. The null line
        // end in the call below keeps the text as it is.
        const juce::String earlier = juce::String::repeatedString ("x", static_cast<int> (c.size) - 2) + "\r\n";
        ASSERT_TRUE (diaryFile().replaceWithText (earlier, false, false, nullptr));
        ASSERT_TRUE (previousDiaryFile().replaceWithText ("older generation\r\n", false, false, nullptr));
        ASSERT_EQ (diaryFile().getSize(), c.size);

        {
            zorvel::StateDiary diary (model(), "rotation");
            diary.log (DiaryEvent::getState, 0.0f);
        }

        const auto lines = readLines();
        // Without a rotation, the earlier text is one long line at index 0 and the new lines
        // follow it.
        const int first = c.rotated ? 0 : 1; // where this diary's blank line is
        ASSERT_EQ (lines.size(), first + 3);

        // A rotation makes the current file the previous one and drops the older generation;
        // without one, that generation stays as it was.
        if (c.rotated)
            EXPECT_EQ (previousDiaryFile().loadFileAsString(), earlier);
        else
            EXPECT_EQ (previousDiaryFile().loadFileAsString(), "older generation\r\n");

        EXPECT_TRUE (diaryFile().loadFileAsString().startsWith (c.rotated ? "\r\n" : earlier));
        EXPECT_EQ (lines[first], "");
        EXPECT_EQ (withoutTime (lines[first + 2]), eventLine (headerId (lines[first + 1], "rotation"), "getState (salva)  Mk I (0.000)  [messaggi]"));
    }
}

TEST_F (StateDiaryTest, AFailedRotationKeepsTheEarlierLinesAndAppends)
{
    ASSERT_TRUE (previousDiaryFile().getChildFile ("blocker").create()); // a folder in the way
    // Two bytes over the limit, so a rotation is due and has to fail at the folder.
    const juce::String earlier = juce::String::repeatedString ("y", static_cast<int> (zorvel::kDiaryRotateBytes)) + "\r\n";
    ASSERT_TRUE (diaryFile().replaceWithText (earlier, false, false, nullptr));

    {
        zorvel::StateDiary diary (model(), "rotation blocked");
        diary.log (DiaryEvent::getState, 1.0f);
    }

    const auto current = diaryFile().loadFileAsString();
    EXPECT_TRUE (current.startsWith (earlier));
    EXPECT_TRUE (current.endsWith ("getState (salva)  Mk II (1.000)  [messaggi]\r\n"));
    EXPECT_TRUE (previousDiaryFile().getChildFile ("blocker").existsAsFile());
}

TEST_F (StateDiaryTest, AnUnwritableLocationLosesTheLinesQuietlyAndKeepsWhatIsThere)
{
    // The maker's folder is a file, then the diary file is a folder: nothing can be appended.
    struct Case
    {
        const char* name;
        juce::File blocker;
        bool blockerIsFolder;
    };

    for (const auto& c : { Case { "folder is a file", diaryFolder(), false },
                           Case { "file is a folder", diaryFile(), true } })
    {
        SCOPED_TRACE (c.name);
        diaryFolder().deleteRecursively();
        // In the first case the blocker is itself the file to preserve; in the second it is a
        // folder, and a file inside it is. create() makes the folders above it as well.
        const auto kept = c.blockerIsFolder ? c.blocker.getChildFile ("kept.txt") : c.blocker;
        ASSERT_TRUE (kept.create());
        ASSERT_TRUE (kept.replaceWithText ("kept", false, false, nullptr));

        {
            zorvel::StateDiary diary (model(), "unwritable");
            diary.log (DiaryEvent::instanceCreated, 0.0f);
            // One write fails here and another in the destructor; neither may throw or touch what
            // is in the way.
            diary.flush();
            diary.log (DiaryEvent::prepareToPlay, 0.0f);
        }

        EXPECT_EQ (kept.loadFileAsString(), "kept");
        EXPECT_FALSE (previousDiaryFile().exists());
    }
}

TEST_F (StateDiaryTest, WithoutAnApplicationDataFolderNothingIsWrittenAnywhere)
{
    // A relative HOME would put the folder under the working directory; run in a scratch one.
    const auto scratch = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("jq04-diary-cwd", "");
    ASSERT_TRUE (scratch.createDirectory());
    const auto workingDirectory = juce::File::getCurrentWorkingDirectory();
    // Copied at once, because setenv below may invalidate the pointer that getenv returned.
    const juce::String home (std::getenv ("HOME"));

    for (const char* relativeHome : { "relative-home", "." })
    {
        SCOPED_TRACE (relativeHome);
        ASSERT_TRUE (scratch.setAsCurrentWorkingDirectory());
        ::setenv ("HOME", relativeHome, 1);

        {
            // Made after HOME was changed, so both building the diary and flushing it meet the
            // relative path.
            zorvel::StateDiary diary (model(), "no home");
            diary.log (DiaryEvent::instanceCreated, 0.0f);
            diary.flush();
        }

        ::setenv ("HOME", home.toRawUTF8(), 1);
        // HOME and the working directory are put back before the checks, since diaryFolder() reads
        // HOME again.
        ASSERT_TRUE (workingDirectory.setAsCurrentWorkingDirectory());

        EXPECT_FALSE (scratch.getChildFile (relativeHome).getChildFile (".config").exists());
        // Also catches files under any other name, directly in the scratch folder.
        EXPECT_EQ (scratch.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
        EXPECT_FALSE (diaryFolder().exists());
    }

    scratch.deleteRecursively();
}

TEST_F (StateDiaryTest, TheTimerWritesTheRingEveryQuarterSecond)
{
    auto& diary = makeDiary();
    EXPECT_TRUE (diary.isTimerRunning());
    EXPECT_EQ (diary.getTimerInterval(), 250);

    diary.log (DiaryEvent::editorOpened, 1.0f);

    // Run the message loop until the timer has written the line (or give up after 10 s).
    std::thread watcher ([]
    {
        const auto deadline = juce::Time::getMillisecondCounter() + 10000;

        while (! diaryFile().existsAsFile() && juce::Time::getMillisecondCounter() < deadline)
            juce::Thread::sleep (5);

        // The loop handles this request on the same thread as the timer, so the callback that
        // created the file has finished writing before the loop returns.
        juce::MessageManager::getInstance()->stopDispatchLoop();
    });

    juce::MessageManager::getInstance()->runDispatchLoop();
    watcher.join();

    const auto lines = readLines();
    ASSERT_EQ (lines.size(), 3);
    EXPECT_EQ (withoutTime (lines[2]), eventLine (headerId (lines[1], "test instance"), "editor aperto  Mk II (1.000)  [messaggi]"));
}

TEST (DiaryDescription, NamesProductBuildCommitHostAndWrapper)
{
    // Built from the program's own constants, so a new build label or commit does not break the
    // test; the order, the brackets and the commas are what it fixes.
    const auto start = juce::String (zorvel::kProductName) + " " + zorvel::kBuildLabel + " (" + zorvel::kCommitId + "), "
                     + juce::PluginHostType().getHostDescription() + ", ";

    EXPECT_EQ (zorvel::buildDescription (juce::AudioProcessor::wrapperType_VST3), start + "VST3");
    EXPECT_EQ (zorvel::buildDescription (juce::AudioProcessor::wrapperType_Standalone), start + "Standalone");
}
