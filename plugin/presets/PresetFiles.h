#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** Reading and writing the files of the user preset folder safely: a write never leaves a
    half-written file in place of the old one, and a junk file is refused before the XML
    parser can be hurt by it (parseUntrustedXml). */

/** The largest preset file that is read; a preset takes a few kilobytes. */
inline constexpr juce::int64 kMaxPresetFileBytes = 1 << 20;

/** The document of a user preset file, or null when the file is missing, too large, not XML
    or refused by parseUntrustedXml. */
std::unique_ptr<juce::XmlElement> parsePresetFile (const juce::File& file);

/** A text file's content, or empty when it is missing or larger than a preset file may be. */
juce::String loadSmallTextFile (const juce::File& file);

/** Replaces `target` with `data`: written to a hidden temporary file in the same folder,
    flushed to disk and renamed over the target. On any failure the target is untouched,
    the temporary file is removed and the result is false. */
bool replaceFileAtomically (const juce::File& target, const void* data, size_t numBytes);
