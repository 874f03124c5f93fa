#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "VoiceSettings.h"
#include "presets/PresetManager.h"

#include <atomic>
#include <cstdint>

/** The instrument's audio processor: what the VST3 wrapper and the standalone wrapper
    create and drive, and the owner of everything an instance keeps for its life. */
class ZORVELJQ04Processor : public juce::AudioProcessor
{
public:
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

    juce::AudioProcessorValueTreeState apvts;

private:
    static BusesProperties makeBusLayout();

    jq04::VoiceSettings settings;

public:
    std::atomic<uint32_t> unitSeed { 1 };
    std::atomic<bool> reseedPending { false };
    PresetManager presetManager;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZORVELJQ04Processor)
};
