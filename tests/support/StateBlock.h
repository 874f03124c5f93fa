#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <cstring>

namespace jq04test
{
/** A state text in the framework's binary wrapping, byte for byte as the instrument writes
    one, but from any text, hostile ones included: magic, length, the text and a zero. */
inline juce::MemoryBlock wrapAsStateBlock (const juce::String& xmlText)
{
    juce::MemoryBlock block;
    const auto* utf8 = xmlText.toRawUTF8();
    const auto length = static_cast<uint32_t> (std::strlen (utf8));
    const uint32_t magic = 0x21324356;
    block.append (&magic, 4);
    block.append (&length, 4);
    block.append (utf8, length);
    block.append ("", 1);
    return block;
}
} // namespace jq04test
