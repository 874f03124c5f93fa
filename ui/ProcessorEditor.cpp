#include "PluginProcessor.h"

// The processor's one call into the UI library.
juce::AudioProcessorEditor* ZORVELJQ04Processor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}
