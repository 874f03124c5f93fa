#include "PresetFiles.h"

#include <algorithm>
#include <filesystem>
#include <string_view>

namespace
{
// The framework's XML parser descends recursively into child elements, so a file of deeply
// nested elements would run the thread out of stack. Nesting can never go deeper than the
// number of start tags that are not closed in place; a preset has one (the root).
constexpr int kMaxOpenElements = 1000;

bool hasFewOpenElements (std::string_view text)
{
    int openElements = 0;
    size_t i = 0;

    const auto skipPast = [&] (std::string_view end)
    {
        const auto at = text.find (end, i);
        i = (at == std::string_view::npos) ? text.size() : at + end.size();
    };

    while ((i = text.find ('<', i)) != std::string_view::npos)
    {
        const auto rest = text.substr (i);

        if (rest.starts_with ("<!--"))
            skipPast ("-->");
        else if (rest.starts_with ("<![CDATA["))
            skipPast ("]]>");
        else if (rest.starts_with ("<?"))
            skipPast ("?>");
        else if (rest.starts_with ("<!") || rest.starts_with ("</"))
            skipPast (">");
        else
        {
            // A start tag: its end is the first '>' outside a quoted attribute value.
            char quote = 0;
            char previous = 0;

            for (++i; i < text.size(); ++i)
            {
                const char c = text[i];

                if (quote != 0)
                    quote = (c == quote) ? 0 : quote;
                else if (c == '"' || c == '\'')
                    quote = c;
                else if (c == '>')
                    break;

                previous = c;
            }

            if (previous != '/' && ++openElements > kMaxOpenElements)
                return false;
        }
    }

    return true;
}

std::filesystem::path toPath (const juce::File& file)
{
    return std::filesystem::path (reinterpret_cast<const char8_t*> (file.getFullPathName().toRawUTF8()));
}
} // namespace

juce::String loadSmallTextFile (const juce::File& file)
{
    if (! file.existsAsFile() || file.getSize() > kMaxPresetFileBytes)
        return {};

    // Read with a limit as well: a device or a file that grows has no trustworthy size.
    juce::FileInputStream in (file);
    juce::MemoryBlock bytes;

    if (! in.openedOk()
        || static_cast<juce::int64> (in.readIntoMemoryBlock (bytes, kMaxPresetFileBytes + 1)) > kMaxPresetFileBytes)
        return {};

    return juce::String::createStringFromData (bytes.getData(), static_cast<int> (bytes.getSize()));
}

std::unique_ptr<juce::XmlElement> parsePresetFile (const juce::File& file)
{
    const auto text = loadSmallTextFile (file);

    if (text.isEmpty() || ! hasFewOpenElements (text.toRawUTF8()))
        return nullptr;

    return juce::parseXML (text);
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
