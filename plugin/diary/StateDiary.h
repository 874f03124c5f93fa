#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>

#include "DiaryEvent.h"

namespace zorvel
{
inline constexpr int kDiaryRingSize = 256;
inline constexpr int kDiaryFlushIntervalMs = 250;
inline constexpr juce::int64 kDiaryRotateBytes = 1048576; // 1 MiB

/** One logged event, captured complete at the moment of logging. */
struct DiaryRecord
{
    double timeMs = 0.0; // high-resolution millisecond counter
    float value = 0.0f;  // negative: no value
    DiaryEvent event = DiaryEvent::instanceCreated;
    bool onMessageThread = false;
    bool insideSetState = false;
    std::int32_t openGestures = 0;
};

/** The instrument's only log: a per-instance record of its lifecycle, state saves and
    restores, editor and model-parameter activity, appended to "jq04_diario.txt" in the
    maker's folder under the user's application-data folder.

    Any thread may log (the audio thread too): an event goes into a fixed ring without
    waiting or allocating, or is dropped and counted when the ring is busy or full. A timer
    on the message thread moves the ring out to the file every 250 ms. */
class StateDiary : public juce::AudioProcessorParameter::Listener,
                   public juce::Timer
{
public:
    /** Watches `modelParameter` (the model switch) until destroyed; `description` goes
        into this instance's header line. */
    StateDiary (juce::AudioProcessorParameter& modelParameter, const juce::String& description);

    /** Detaches from the parameter, stops the timer and writes out what the ring still holds. */
    ~StateDiary() override;

    /** Records an event with a value (negative for none). Never waits and never allocates. */
    void log (DiaryEvent event, float value) noexcept;

    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;

    void timerCallback() override;

    /** Moves the ring's records out and appends their lines to the diary file. */
    void flush();

    /** The instance's id in every line: its number in the process, a point, the process tag. */
    const juce::String& getInstanceId() const noexcept { return instanceId; }

    /** Raised by the state restore for its duration; every record notes it. */
    std::atomic<bool> insideSetState { false };

private:
    juce::AudioProcessorParameter* modelParameter;
    juce::String instanceId;
    juce::String description;
    bool headerWritten = false;

    juce::SpinLock ringLock; // guards ring, ringStart and ringCount
    std::array<DiaryRecord, kDiaryRingSize> ring {};
    int ringStart = 0;
    int ringCount = 0;

    std::atomic<int> lostCount { 0 };
    std::atomic<int> openGestures { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StateDiary)
};

/** The text of a diary header after the time and id: product, build label and commit id, the
    host application and the wrapper type ("VST3", "Standalone", ...). */
juce::String buildDescription (juce::AudioProcessor::WrapperType wrapperType);
} // namespace zorvel
