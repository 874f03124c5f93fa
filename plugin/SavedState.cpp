// The saved state: the parameter tree as XML with the unit seed and the current preset,
// in the framework's binary wrapping.
#include "PluginProcessor.h"

#include "presets/NumberText.h"

namespace
{
// The model stored in a state document: the last filterMode PARAM counts, -1 for none.
float storedModel (const juce::XmlElement& root)
{
    float model = -1.0f;
    for (auto* param : root.getChildWithTagNameIterator ("PARAM"))
        if (param->getStringAttribute ("id") == "filterMode")
            model = static_cast<float> (param->getDoubleAttribute ("value", 0.0));
    return model;
}
} // namespace

void ZORVELJQ04Processor::getStateInformation (juce::MemoryBlock& destData)
{
    const auto state = apvts.copyState();
    auto xml = state.createXml();
    if (xml == nullptr)
        return;

    xml->setAttribute ("unitSeed", juce::String (unitSeed.load()));
    presetManager.writeState (*xml);
    copyXmlToBinary (*xml, destData);

    diary.log (zorvel::DiaryEvent::getState, filterModeValue());
}

void ZORVELJQ04Processor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = getXmlFromBinary (data, sizeInBytes);
    if (xml == nullptr || ! xml->hasTagName ("PARAMETERS"))
        return;

    diary.insideSetState.exchange (true);
    diary.log (zorvel::DiaryEvent::setStateFromFile, storedModel (*xml));

    if (xml->hasAttribute ("unitSeed"))
    {
        const auto seed = static_cast<uint32_t> (parseSaturatingInt64 (xml->getStringAttribute ("unitSeed")));
        unitSeed.exchange (seed);
        reseedPending.exchange (true);
    }

    apvts.replaceState (juce::ValueTree::fromXml (*xml));
    presetManager.readState (*xml);

    diary.log (zorvel::DiaryEvent::setStateDone, filterModeValue());
    diary.insideSetState.exchange (false);
}
