#include "PresetFiles.h"

#include "RegularFile.h"
#include "UntrustedXml.h"

#include <cstring>
#include <filesystem>

namespace
{
std::filesystem::path toPath (const juce::File& file)
{
    return std::filesystem::path (reinterpret_cast<const char8_t*> (file.getFullPathName().toRawUTF8()));
}
} // namespace

SmallTextFile loadSmallTextFile (const juce::File& file)
{
    auto bytes = readRegularFile (file, static_cast<size_t> (kMaxPresetFileBytes));
    if (! bytes)
        return {};

    // Zeros after the data: the decoder would read a multi-byte character cut off at the end
    // of the file past the data.
    const auto size = bytes->getSize();
    bytes->setSize (size + 4, true);
    const auto text = juce::String::createStringFromData (bytes->getData(), static_cast<int> (size));

    const auto* data = static_cast<const char*> (bytes->getData());
    const size_t mark = size >= 3 && juce::CharPointer_UTF8::isByteOrderMark (data) ? 3 : 0;
    const bool whole = text.getNumBytesAsUTF8() == size - mark && std::memcmp (text.toRawUTF8(), data + mark, size - mark) == 0;
    return { text, whole };
}

std::unique_ptr<juce::XmlElement> parsePresetFile (const juce::File& file)
{
    return parseUntrustedXml (loadSmallTextFile (file).text);
}

bool replaceFileAtomically (const juce::File& target, const void* data, size_t numBytes)
{
    const auto folder = target.getParentDirectory();

    // Hidden and with an extension of its own, so that no listing ever takes it for a preset.
    const auto temporary = folder.getNonexistentChildFile ("." + target.getFileName() + "_"
                                                               + juce::String::toHexString (juce::Random::getSystemRandom().nextInt()),
                                                           ".tmp", false);
    bool written = false;
    {
        juce::FileOutputStream out (temporary);

        if (out.openedOk())
        {
            written = numBytes == 0 || out.write (data, numBytes);
            out.flush(); // on POSIX this also syncs the file to disk
            written = written && out.getStatus().wasOk();
        }
    }

    // A short write leaves no error status behind, so the size is checked as well.
    written = written && temporary.getSize() == static_cast<juce::int64> (numBytes);

    if (written)
    {
        // rename() replaces the target in one step; the framework's move would fall back to
        // deleting the target and copying, which is not safe against an interruption.
        std::error_code error;
        std::filesystem::rename (toPath (temporary), toPath (target), error);
        written = ! error;
    }

    if (! written)
        temporary.deleteFile();

    return written;
}

bool setFileAside (const juce::File& file)
{
    const auto aside = file.getParentDirectory().getNonexistentChildFile (file.getFileName() + ".unreadable", {}, false);

    // Moved in one step; the framework's move would fall back to copying, which a FIFO would block.
    std::error_code error;
    std::filesystem::rename (toPath (file), toPath (aside), error);
    return ! error;
}
