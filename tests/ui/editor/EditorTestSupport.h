#pragma once

#include "ParameterOnlyProcessor.h"
#include "PendingMessages.h"
#include "PluginProcessor.h"
#include "editor/PluginEditor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>
#include <memory>

namespace editortest
{
/** How often each skin image has been loaded: this test program links its own
    loadSkinImage, which counts and then loads exactly as the editor's does. */
int skinLoads (const juce::String& resourceName);
void resetSkinLoads();

/** The number of complete skin rebuilds so far: each loads the panel art exactly once. */
int skinRebuilds();

using jq04test::runPendingMessages;

/** A parameter tree that copies the processor's parameters (ids, ranges, choices, defaults)
    but leaves out some ids. */
class PartialTree : public jq04test::ParameterOnlyProcessor
{
public:
    PartialTree (ZORVELJQ04Processor& original, const juce::StringArray& idsToLeaveOut);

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

/** The text of the processor's diary file after a flush. */
juce::String diaryText (ZORVELJQ04Processor& processor);

/** Saves the editor's picture as a PNG file in the build tree's screenshot folder. */
juce::File saveScreenshot (juce::Component& editor, const juce::String& name);
} // namespace editortest
