#include "StateDiary.h"

#include "ProgramInfo.h"

#include <cstdlib>

namespace zorvel
{
namespace
{
std::atomic<int> instanceCounter { 0 };

// Four lower-case hex digits shared by every diary of this process, drawn once.
const juce::String& processTag()
{
    static const juce::String tag =
        juce::String::toHexString (juce::Random::getSystemRandom().nextInt (65536)).paddedLeft ('0', 4);
    return tag;
}

juce::String makeInstanceId()
{
    const auto& tag = processTag();
    return juce::String (++instanceCounter) + "." + tag;
}

// The user's application-data folder, or an empty File when it cannot be found.
juce::File findApplicationDataFolder()
{
   #if JUCE_LINUX || JUCE_BSD
    // The framework expands "~" from HOME (or the password database when HOME is unset): an
    // empty or relative HOME would put the folder at the root or under the working directory.
    if (const char* home = std::getenv ("HOME"); home != nullptr && ! juce::File::isAbsolutePath (home))
        return {};

    if (juce::File::getSpecialLocation (juce::File::userHomeDirectory) == juce::File())
        return {};
   #endif

    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
}

juce::String formatLine (const DiaryRecord& record, juce::int64 wallMs, double nowMs, const juce::String& instanceId)
{
    // The counter and the wall clock are read once per flush; each event's wall time is
    // the flush's minus how long ago it was logged.
    const auto elapsedMs = static_cast<juce::int64> (nowMs - record.timeMs);
    const auto eventTime = juce::Time (wallMs) - juce::RelativeTime::milliseconds (elapsedMs);

    juce::String line;
    line << eventTime.formatted ("%H:%M:%S") << "." << juce::String (eventTime.getMilliseconds()).paddedLeft ('0', 3)
         << "  #" << instanceId << "  " << diaryEventText (record.event);

    if (record.value >= 0.0f)
        line << "  " << (record.value >= 0.5f ? "Mk II" : "Mk I")
             << " (" << juce::String (static_cast<double> (record.value), 3) << ")"; // classic locale, whatever the host set

    line << "  [" << (record.onMessageThread ? "messaggi" : "altro thread");

    if (record.insideSetState)
        line << ", dentro setState";

    if (record.openGestures >= 1)
        line << ", gesto aperto";

    line << "]\n";
    return line;
}

// Moves a file past the size limit to the previous generation. The older generation is
// replaced in one rename, so a rotation that fails keeps both files as they were.
void rotateIfTooLarge (const juce::File& diaryFile)
{
    if (diaryFile.getSize() > kDiaryRotateBytes)
        diaryFile.replaceFileIn (diaryFile.getSiblingFile ("jq04_diario.1.txt"));
}
} // namespace

StateDiary::StateDiary (juce::AudioProcessorParameter& parameter, const juce::String& descriptionText)
    : modelParameter (&parameter),
      instanceId (makeInstanceId()),
      description (descriptionText)
{
    modelParameter->addListener (this);
    startTimer (kDiaryFlushIntervalMs);
}

StateDiary::~StateDiary()
{
    modelParameter->removeListener (this);
    stopTimer();
    flush();
}

void StateDiary::log (DiaryEvent event, float value) noexcept
{
    const DiaryRecord record { juce::Time::getMillisecondCounterHiRes(),
                               value,
                               event,
                               juce::MessageManager::existsAndIsCurrentThread(),
                               insideSetState.load(),
                               openGestures.load() };

    const juce::SpinLock::ScopedTryLockType lock (ringLock);

    if (! lock.isLocked() || ringCount == kDiaryRingSize)
    {
        ++lostCount;
        return;
    }

    ring[static_cast<size_t> ((ringStart + ringCount) % kDiaryRingSize)] = record;
    ++ringCount;
}

void StateDiary::parameterValueChanged (int, float newValue)
{
    log (DiaryEvent::modelChange, newValue);
}

void StateDiary::parameterGestureChanged (int, bool gestureIsStarting)
{
    openGestures += gestureIsStarting ? 1 : -1;
    log (gestureIsStarting ? DiaryEvent::gestureBegin : DiaryEvent::gestureEnd, modelParameter->getValue());
}

void StateDiary::timerCallback()
{
    flush();
}

void StateDiary::flush()
{
    std::array<DiaryRecord, kDiaryRingSize> records;
    int count = 0;
    int lost = 0;

    {
        const juce::SpinLock::ScopedLockType lock (ringLock);

        for (; count < ringCount; ++count)
            records[static_cast<size_t> (count)] = ring[static_cast<size_t> ((ringStart + count) % kDiaryRingSize)];

        ringStart = (ringStart + ringCount) % kDiaryRingSize;
        ringCount = 0;
        lost = lostCount.exchange (0);
    }

    if (count == 0 && lost == 0)
        return;

    const auto applicationData = findApplicationDataFolder();

    if (applicationData == juce::File())
        return;

    const auto folder = applicationData.getChildFile ("ZORVEL");
    folder.createDirectory();

    const auto diaryFile = folder.getChildFile ("jq04_diario.txt");
    rotateIfTooLarge (diaryFile);

    const auto nowMs = juce::Time::getMillisecondCounterHiRes();
    const auto wallMs = juce::Time::currentTimeMillis();

    juce::String text;

    if (! headerWritten)
    {
        text << "\n" << juce::Time (wallMs).formatted ("%Y-%m-%d %H:%M:%S") << "  #" << instanceId << "  " << description << "\n";
        headerWritten = true;
    }

    for (int i = 0; i < count; ++i)
        text << formatLine (records[static_cast<size_t> (i)], wallMs, nowMs, instanceId);

    if (lost > 0)
        text << "   (" << lost << " righe perse)\n";

    // Staged in memory so that the whole flush goes to the file in a single write, which keeps
    // its lines together when other instances or the other program append to the same file.
    juce::MemoryOutputStream bytes;
    bytes.writeText (text, false, false, "\r\n");

    juce::FileOutputStream stream (diaryFile, 16384);

    if (stream.openedOk())
        stream.write (bytes.getData(), bytes.getDataSize());
}

juce::String buildDescription (juce::AudioProcessor::WrapperType wrapperType)
{
    return juce::String (kProductName) + " " + kBuildLabel + " (" + kCommitId + "), "
         + juce::PluginHostType().getHostDescription() + ", "
         + juce::AudioProcessor::getWrapperTypeDescription (wrapperType);
}
} // namespace zorvel
