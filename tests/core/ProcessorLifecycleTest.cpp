/*
 * Checks the processor's constant answers to its host, the diary events written around preparing
 * and the first audio block, and the state that preparing resets. The diary is a file on disk, so
 * its test flushes first and then picks out the lines of its own instance.
 */
#include "ProcessorFixture.h"

using jq04test::ProcessorFixture;

namespace
{
juce::StringArray diaryEventsOf (ZORVELJQ04Processor& p)
{
    p.diary.flush();
    const auto file = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                          .getChildFile ("ZORVEL").getChildFile ("jq04_diario.txt");
    juce::StringArray events;
    // The space after the instance id keeps it from matching a longer id that begins with the same
    // characters. Events keep the order of the file.
    for (const auto& line : juce::StringArray::fromLines (file.loadFileAsString()))
        if (line.contains ("#" + p.diary.getInstanceId() + " "))
            for (const char* text : { "istanza creata", "prepareToPlay", "primo blocco audio" })
                if (line.contains (text))
                    events.add (text);
    return events;
}
} // namespace

TEST (ProcessorLifecycle, FixedAnswersToTheFramework)
{
    ZORVELJQ04Processor p;
    EXPECT_EQ (p.getName(), "ZORVEL JQ-04");
    EXPECT_DOUBLE_EQ (p.getTailLengthSeconds(), 5.0);
    EXPECT_TRUE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_TRUE (p.getProgramName (0).isNotEmpty());
    EXPECT_EQ (p.getTotalNumInputChannels(), 0);
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
}

TEST (ProcessorLifecycle, EachPrepareLogsAndRearmsTheFirstBlockEvent)
{
    ZORVELJQ04Processor p;
    juce::AudioBuffer<float> buffer (2, 32);
    juce::MidiBuffer midi;
    // Two blocks per round: the second must add no event, while the next prepare must let the
    // first-block event appear again, five events in all.
    for (int round = 0; round < 2; ++round)
    {
        p.prepareToPlay (48000.0, 32);
        p.processBlock (buffer, midi);
        p.processBlock (buffer, midi);
    }

    EXPECT_EQ (diaryEventsOf (p), juce::StringArray ({ "istanza creata", "prepareToPlay", "primo blocco audio",
                                                       "prepareToPlay", "primo blocco audio" }));
}

namespace
{
class PrepareTest : public ProcessorFixture {};
} // namespace

TEST_F (PrepareTest, LeavesEverySlotIdleAndTheCountersAtZero)
{
    set ("voiceMode", 1.0f);
    juce::AudioBuffer<float> buffer (2, kBlock);
    for (int key = 60; key < 66; ++key)
        noteOn (key);
    render (buffer);
    // Shows that notes really started; otherwise the zeros checked after the second prepare would
    // prove nothing.
    ASSERT_GT (processor.noteCounter, 0u);

    prepare (96000.0);
    EXPECT_EQ (processor.noteCounter, 0u);
    for (auto& s : processor.voices)
    {
        EXPECT_EQ (s.note, -1);
        EXPECT_FALSE (s.gated);
        EXPECT_EQ (s.startCounter, 0u);
        EXPECT_TRUE (s.voice.isIdle());
        EXPECT_EQ (s.voice.envelope.level, 0.0);
        EXPECT_TRUE (s.voice.noteStack.empty());
    }
}
