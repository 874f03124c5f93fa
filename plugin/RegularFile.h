#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** The whole content of `file` when it is a regular file of at most `maxBytes` bytes; nothing
    when it is missing, is something else (a folder, a FIFO, a device), cannot be read or holds
    more. This never blocks: a FIFO passes File::existsAsFile(), and an ordinary open of one
    waits for a writer that may never come, so the type is checked on what was opened, not on
    the name beforehand. */
std::optional<juce::MemoryBlock> readRegularFile (const juce::File& file, size_t maxBytes);
