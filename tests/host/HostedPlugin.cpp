#include "HostedPlugin.h"

namespace jq04test
{
std::unique_ptr<juce::AudioPluginInstance> loadBuiltPlugin (double sampleRate, int blockSize)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, JQ04_VST3_BUNDLE);
    if (found.isEmpty())
        return nullptr;

    juce::String error;
    return format.createInstanceFromDescription (*found[0], sampleRate, blockSize, error);
}

juce::MemoryBlock withUnitSeed (const juce::MemoryBlock& hostedState, uint32_t seed)
{
    // The host wraps the component's state (our own block, then the wrapper's private
    // data) in base64 inside its XML.
    auto host = juce::AudioProcessor::getXmlFromBinary (hostedState.getData(), (int) hostedState.getSize());
    auto* component = host != nullptr ? host->getChildByName ("IComponent") : nullptr;
    juce::MemoryBlock componentState;
    if (component == nullptr || ! componentState.fromBase64Encoding (component->getAllSubText()) || componentState.getSize() < 9)
        return {};

    uint32_t length = 0;
    componentState.copyTo (&length, 4, 4);
    const auto ownSize = (size_t) length + 9;
    auto own = juce::AudioProcessor::getXmlFromBinary (componentState.getData(), (int) ownSize);
    if (own == nullptr)
        return {};

    own->setAttribute ("unitSeed", juce::String (seed));
    juce::MemoryBlock rebuilt;
    juce::AudioProcessor::copyXmlToBinary (*own, rebuilt);
    rebuilt.append (static_cast<const char*> (componentState.getData()) + ownSize, componentState.getSize() - ownSize);

    component->deleteAllTextElements();
    component->addTextElement (rebuilt.toBase64Encoding());
    juce::MemoryBlock result;
    juce::AudioProcessor::copyXmlToBinary (*host, result);
    return result;
}

juce::AudioProcessorParameter* findHostedParameter (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (auto* p : plugin.getParameters())
        if (p->getName (100) == name)
            return p;
    return nullptr;
}
} // namespace jq04test
