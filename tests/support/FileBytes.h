#pragma once

#include <juce_core/juce_core.h>

#include <string>

namespace jq04test
{
/** The bytes of a file, whatever they are; empty when it cannot be read. */
inline std::string bytesOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return { static_cast<const char*> (bytes.getData()), bytes.getSize() };
}

/** Makes `file` hold exactly `bytes`, empty ones too (which File::replaceWithData would delete
    instead). */
inline bool placeBytes (const juce::File& file, const std::string& bytes)
{
    return file.deleteFile() && file.create() && file.appendData (bytes.data(), bytes.size());
}
} // namespace jq04test
