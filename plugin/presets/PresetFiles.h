#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** Reading and writing the files of the user preset folder safely: a write never leaves a
    half-written file in place of the old one, a read never blocks on something that is not a
    regular file (readRegularFile), and a junk file is refused before the XML parser can be
    hurt by it (parseUntrustedXml). */

/** The largest preset file that is read; a preset takes a few kilobytes. */
inline constexpr juce::int64 kMaxPresetFileBytes = 1 << 20;

/** The document of a user preset file, or null when the file is missing, too large, not XML
    or refused by parseUntrustedXml. */
std::unique_ptr<juce::XmlElement> parsePresetFile (const juce::File& file);

/** A small text file as loadSmallTextFile() read it. */
struct SmallTextFile
{
    /** The file's text; empty when the file is missing, is no regular file or is larger than a
        preset file may be. */
    juce::String text;

    /** The text is the whole file: written as UTF-8 it gives the file's bytes again (past a
        UTF-8 byte order mark). False when nothing was read, and for bytes that the decoding
        changes: a NUL ends the text, bytes that are not UTF-8 are read as other characters. */
    bool whole = false;
};

SmallTextFile loadSmallTextFile (const juce::File& file);

/** Renames `file` to "<name>.unreadable" beside it, or, when that name is taken, to the first
    of "<name>.unreadable2", "<name>.unreadable3"... that is free, so that no earlier copy is
    replaced. False when it cannot be moved. */
bool setFileAside (const juce::File& file);

/** Replaces `target` with `data`: written to a hidden temporary file in the same folder,
    flushed to disk and renamed over the target. On any failure the target is untouched,
    the temporary file is removed and the result is false. */
bool replaceFileAtomically (const juce::File& target, const void* data, size_t numBytes);
