#pragma once

#include "PluginProcessor.h"
#include "editor/PluginEditor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>
#include <memory>
#include <optional>

namespace editortest
{
/** How often each skin image has been loaded: this test program links its own
    loadSkinImage, which counts and then loads exactly as the editor's does. */
int skinLoads (const juce::String& resourceName);
void resetSkinLoads();

/** The number of complete skin rebuilds so far: each loads the panel art exactly once. */
int skinRebuilds();

/** Runs every message that is waiting on the message thread, such as the parameter
    attachments' updates after a change on another thread. */
void runPendingMessages();

/** A parameter tree that copies the processor's parameters (ids, ranges, choices, defaults)
    but leaves out some ids. */
class PartialTree : public juce::AudioProcessor
{
public:
    PartialTree (ZORVELJQ04Processor& original, const juce::StringArray& idsToLeaveOut);

    const juce::String getName() const override { return "partial"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    juce::AudioProcessorValueTreeState tree;
};

/** The editor on another parameter tree than its processor's. */
class EditorOnTree : public ZORVELJQ04Editor
{
public:
    EditorOnTree (ZORVELJQ04Processor& owner, juce::AudioProcessorValueTreeState& parameterTree)
        : ZORVELJQ04Editor (owner, parameterTree)
    {
    }
};

/** A synthetic left-button event on the component at a point of its own; with a press
    point that differs from it, an event of a drag that began there. */
juce::MouseEvent mouseAt (juce::Component& component, juce::Point<int> position, std::optional<juce::Point<int>> pressedAt = {});

/** Press and release at one point, as the framework delivers a click. */
void click (juce::Component& component, juce::Point<int> position);

/** The component under a point of `root`, found the way the framework finds a mouse
    event's target. */
juce::Component* hitAt (juce::Component& root, juce::Point<int> position);

/** The text of the processor's diary file after a flush. */
juce::String diaryText (ZORVELJQ04Processor& processor);

/** Saves the editor's picture as a PNG file in the build tree's screenshot folder. */
juce::File saveScreenshot (juce::Component& editor, const juce::String& name);
} // namespace editortest
