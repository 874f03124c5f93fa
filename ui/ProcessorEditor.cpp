#include "PluginProcessor.h"

#include "editor/PluginEditor.h"

// The processor's one call into the UI library.
juce::AudioProcessorEditor* ZORVELJQ04Processor::createEditor()
{
    return new ZORVELJQ04Editor (*this);
}
