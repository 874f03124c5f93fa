/*
 * Loads the built bundle into a hosted instance and edits the states that such instances save.
 * Each state helper goes through takeApart, which unwraps the host's XML and finds where the
 * instrument's own block ends. The edits nest: a new seed rewrites the own block, that block is
 * joined to the old trailer, and the result is encoded back into the XML. When a state cannot be
 * taken apart, the helpers return an empty block.
 */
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

namespace
{
// The host wraps the component's state (the instrument's own block, then the wrapper's
// private data) in base64 inside its XML; this is that state taken apart.
struct ComponentState
{
    std::unique_ptr<juce::XmlElement> host;
    // Points into the tree that `host` owns, so it is valid only while `host` lives.
    juce::XmlElement* component = nullptr;
    juce::MemoryBlock data; // own block followed by the wrapper's data
    size_t ownSize = 0;
};

ComponentState takeApart (const juce::MemoryBlock& hostedState)
{
    ComponentState state;
    state.host = juce::AudioProcessor::getXmlFromBinary (hostedState.getData(), (int) hostedState.getSize());
    state.component = state.host != nullptr ? state.host->getChildByName ("IComponent") : nullptr;
    // Nine bytes are the least an own block takes: four of magic, four of length and the closing
    // zero.
    if (state.component == nullptr || ! state.data.fromBase64Encoding (state.component->getAllSubText()) || state.data.getSize() < 9)
        return {};

    uint32_t length = 0;
    state.data.copyTo (&length, 4, 4);
    // A length of 100 gives an own block of 109 bytes. The limit keeps a length that exceeds the
    // data from putting the trailer's start past its end.
    state.ownSize = std::min ((size_t) length + 9, state.data.getSize());
    return state;
}
} // namespace

juce::MemoryBlock componentStateOf (const juce::MemoryBlock& hostedState)
{
    return takeApart (hostedState).data;
}

juce::MemoryBlock withComponentState (const juce::MemoryBlock& hostedState, const juce::MemoryBlock& componentState)
{
    auto state = takeApart (hostedState);
    if (state.component == nullptr)
        return {};

    // The old text has to go first, or the reader would get both encodings joined together.
    state.component->deleteAllTextElements();
    state.component->addTextElement (componentState.toBase64Encoding());
    juce::MemoryBlock result;
    juce::AudioProcessor::copyXmlToBinary (*state.host, result);
    return result;
}

juce::MemoryBlock withOwnState (const juce::MemoryBlock& hostedState, const juce::MemoryBlock& ownState)
{
    const auto state = takeApart (hostedState);
    if (state.component == nullptr)
        return {};

    juce::MemoryBlock rebuilt (ownState);
    // Keeps the old trailer whatever the size of the new block: with 300 bytes of data and an own
    // size of 109, the last 191 are appended.
    rebuilt.append (static_cast<const char*> (state.data.getData()) + state.ownSize, state.data.getSize() - state.ownSize);
    return withComponentState (hostedState, rebuilt);
}

juce::MemoryBlock withUnitSeed (const juce::MemoryBlock& hostedState, uint32_t seed)
{
    const auto state = takeApart (hostedState);
    auto own = state.component != nullptr ? juce::AudioProcessor::getXmlFromBinary (state.data.getData(), (int) state.ownSize)
                                          : nullptr;
    if (own == nullptr)
        return {};

    own->setAttribute ("unitSeed", juce::String (seed));
    juce::MemoryBlock ownState;
    // Writes the length afresh, so a seed with more or fewer digits still leaves the trailer where
    // takeApart looks for it.
    juce::AudioProcessor::copyXmlToBinary (*own, ownState);
    return withOwnState (hostedState, ownState);
}

juce::AudioProcessorParameter* findHostedParameter (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (auto* p : plugin.getParameters())
        if (p->getName (100) == name)
            return p;
    return nullptr;
}
} // namespace jq04test
