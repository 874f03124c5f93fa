// The saved state: the parameter tree as XML with the unit seed and the current preset,
// in the framework's binary wrapping.
#include "PluginProcessor.h"

#include "UntrustedXml.h"
#include "presets/NumberText.h"

#include <cmath>

namespace
{
constexpr juce::uint32 kStateMagic = 0x21324356; // "VC2!", the framework's XML wrapping

// The state document of a block in the framework's binary wrapping, unwrapped as the
// framework's getXmlFromBinary does, then parsed as outside text must be.
std::unique_ptr<juce::XmlElement> parseStateBlock (const void* data, int sizeInBytes)
{
    if (sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != kStateMagic)
        return nullptr;

    const auto length = static_cast<int> (juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4)));
    if (length <= 0)
        return nullptr;

    // Decoded from a copy with zeros after it: the decoder would read a multi-byte character
    // cut off at the end of the block past the block.
    const auto textSize = static_cast<size_t> (std::min (sizeInBytes - 8, length));
    juce::MemoryBlock bytes (textSize + 4, true);
    bytes.copyFrom (juce::addBytesToPointer (data, 8), 0, textSize);
    const auto* text = static_cast<const char*> (bytes.getData());

    return parseUntrustedXml (juce::String (juce::CharPointer_UTF8 (text), juce::CharPointer_UTF8 (text + textSize)));
}

// The framework sets a parameter from every child whose id names one, whatever its tag, and
// reads its value as a float: a value that is no finite number would reach the sound. Such a
// child gets the parameter's default instead, as a preset's value does.
void replaceNonFiniteValues (juce::XmlElement& root, juce::AudioProcessorValueTreeState& apvts)
{
    for (auto* child : root.getChildIterator())
    {
        auto* parameter = apvts.getParameter (child->getStringAttribute ("id"));

        if (parameter != nullptr && child->hasAttribute ("value")
            && ! std::isfinite (static_cast<float> (child->getStringAttribute ("value").getDoubleValue())))
            child->setAttribute ("value", static_cast<double> (parameter->convertFrom0to1 (parameter->getDefaultValue())));
    }
}

// The model stored in a state document: the last filterMode PARAM counts, -1 for none.
float storedModel (const juce::XmlElement& root)
{
    float model = -1.0f;
    for (auto* child : root.getChildIterator())
        if (child->getTagName().equalsIgnoreCase ("PARAM") && child->getStringAttribute ("id") == "filterMode")
            model = static_cast<float> (child->getDoubleAttribute ("value", 0.0));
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
    const auto xml = parseStateBlock (data, sizeInBytes);
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase ("PARAMETERS"))
        return;

    replaceNonFiniteValues (*xml, apvts);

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
