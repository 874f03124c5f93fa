#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "NonFiniteParameterGuard.h"
#include "VoiceSlot.h"
#include "VoiceSettings.h"
#include "diary/StateDiary.h"
#include "modulation/AgeDrift.h"
#include "voice/LanePath.h"
#include "presets/PresetManager.h"

#include <array>
#include <atomic>
#include <cstdint>

/** The instrument's audio processor: what the VST3 wrapper and the standalone wrapper
    create and drive, and the owner of everything an instance keeps for its life: the
    parameters, the diary, the eight voice slots, the noise-floor drift, the unit seed and
    the preset manager.

    Its operations are spread over files named after their subject: lifecycle here
    (PluginProcessor.cpp), the audio block (AudioBlock.cpp), voice allocation
    (VoiceAllocation.cpp), the unit seed (UnitSeed.cpp) and the saved state (SavedState.cpp).
*/
class ZORVELJQ04Processor : public juce::AudioProcessor
{
public:
    static constexpr int kNumVoiceSlots = 8;
    static_assert (kNumVoiceSlots == jq04::LanePath::kVoices);

    ZORVELJQ04Processor();
    ~ZORVELJQ04Processor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    /** Turns a unit seed into the drift seeds of the eight voices and the noise floor. */
    void applyUnitSeed (uint32_t seed);

    /** The diary's description line for this build and wrapper. */
    static juce::String buildDescription (WrapperType wrapper);

    // Note handling, called by processBlock for the events of each sample.
    void handleNoteOn (int key);
    void handleNoteOff (int key);
    void releaseAllVoices();
    int findFreeVoice() const;
    void startVoice (int slot, int key, float pan);
    void rememberReleasedPitch (int slot);
    void prepareGlideFromRelease (int slot);

    // Members in the order they are built and (reversed) destroyed.
    juce::AudioProcessorValueTreeState apvts;
    NonFiniteParameterGuard nonFiniteGuard;
    zorvel::StateDiary diary;
    bool firstBlock = false;
    std::array<VoiceSlot, kNumVoiceSlots> voices;
    jq04::AgeDrift noiseDrift;
    bool glideOnRelease = false;
    float glideReleaseWindow = 0.2f;    // seconds
    double lastReleasedFrequency = 0.0; // Hz
    int samplesSinceRelease = -1;       // -1: no release yet
    uint64_t noteCounter = 0;
    int maxVoices = kNumVoiceSlots;
    bool polyMode = false;
    int panMode = panMono;
    float spread = 0.6f;
    juce::Random panRandom;
    // How the voices are rendered: side by side in the widest lanes the processor has, unless a
    // test or a benchmark asks for another path; taken up by the next prepareToPlay.
    jq04::VoicePath requestedVoicePath = jq04::VoicePath::lanesOfFour;
    // The fewest voices sounding or ringing for which lanes are used; a test sets 0 to render
    // in lanes whatever plays.
    int fewestVoicesForLanes = 3;
    jq04::VoicePath voicePath = jq04::VoicePath::perVoice;
    jq04::LanePath lanePath;
    std::atomic<uint32_t> unitSeed { 1 };
    std::atomic<bool> reseedPending { false };
    PresetManager presetManager;

private:
    static BusesProperties makeBusLayout();

    float filterModeValue() const;
    void clearPlayingState (VoiceSlot& slot);
    void resetBrokenVoice (VoiceSlot& slot);
    void handleMidi (const juce::uint8* data, int size, int count);
    void renderVoices (int count, float& sumLeft, float& sumRight);
    void renderVoiceLanes (int count, float& sumLeft, float& sumRight);
    bool lanesPay (int count) const;
    std::array<jq04::Voice*, kNumVoiceSlots> voicePointers();
    float nextNoiseFloorSample();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZORVELJQ04Processor)
};
