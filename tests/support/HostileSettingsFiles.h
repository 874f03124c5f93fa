#pragma once

#include "HostileXml.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace jq04test
{
/** One settings file in the framework's binary forms that the standalone program must not
    give to the framework. */
struct HostileSettingsFile
{
    juce::String what;
    std::string bytes;
};

using SettingsPairs = std::vector<std::pair<std::string, std::string>>;

/** The framework's binary form after its mark: `count` as a little-endian 32-bit number, then
    each key and each value ending with a NUL. */
inline std::string binarySettingsPairs (const SettingsPairs& pairs, juce::uint32 count)
{
    std::string bytes (4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<size_t> (i)] = static_cast<char> ((count >> (8 * i)) & 0xff);

    for (const auto& [key, value] : pairs)
        bytes.append (key).append (1, '\0').append (value).append (1, '\0');

    return bytes;
}

/** "PROP" and the pairs: the framework's binary form. */
inline std::string binarySettingsFile (const std::string& pairs)
{
    return std::string ("PROP").append (pairs);
}

/** "CPRP" and what `write` writes, compressed as the framework compresses its binary form. */
inline std::string compressedSettingsFile (const std::function<void (juce::OutputStream&)>& write)
{
    juce::MemoryOutputStream file;
    file.write ("CPRP", 4);
    {
        // Level 4 packs long runs as tightly as the framework's 9, in half the time.
        juce::GZIPCompressorOutputStream packed (file, 4);
        write (packed);
    }
    return { static_cast<const char*> (file.getData()), file.getDataSize() };
}

inline std::string compressedSettingsFile (const std::string& pairs)
{
    return compressedSettingsFile ([&] (juce::OutputStream& out) { out.write (pairs.data(), pairs.size()); });
}

/** A compressed binary settings file whose one value unpacks to `valueBytes`, about a thousand
    times the size of the file. */
inline HostileSettingsFile unpackBomb (size_t valueBytes)
{
    return { "unpack bomb", compressedSettingsFile ([valueBytes] (juce::OutputStream& out)
    {
        const auto head = binarySettingsPairs ({}, 1).append ("filterState").append (1, '\0');
        out.write (head.data(), head.size());

        const std::string run (1 << 20, 'A');
        for (size_t left = valueBytes; left > 0; left -= std::min (left, run.size()))
            out.write (run.data(), std::min (left, run.size()));
        out.writeByte (0);
    }) };
}

/** Binary settings files that attack the framework through a value that its XML parser cannot
    take, or that are damaged: a count that lies, a file cut off. */
inline std::vector<HostileSettingsFile> hostileBinarySettingsFiles()
{
    const SettingsPairs saved { { "shouldMuteInput", "1" },
                                { "audioSetup", "<DEVICESETUP deviceType=\"ALSA\"/>" },
                                { "filterState", "12.Xm8VLl.........1AHhyyhHDmCDLlBCyw+h..." } };
    const auto binary = binarySettingsFile (binarySettingsPairs (saved, 3));
    const auto compressed = compressedSettingsFile (binarySettingsPairs (saved, 3));

    std::vector<HostileSettingsFile> files;

    // Every document that the XML guard refuses, as the value that the framework parses when
    // it starts, and (compressed) as one that it parses only when it saves.
    for (const auto& document : hostileDocuments ("DEVICESETUP", {}))
    {
        if (! document.refused)
            continue;

        const auto value = document.text.toStdString();
        files.push_back ({ juce::String ("binary, audioSetup: ") + document.what,
                           binarySettingsFile (binarySettingsPairs ({ { "audioSetup", value } }, 1)) });
        files.push_back ({ juce::String ("compressed, windowX: ") + document.what,
                           compressedSettingsFile (binarySettingsPairs ({ { "shouldMuteInput", "0" }, { "windowX", value } }, 2)) });
    }

    files.push_back ({ "a count far beyond the values", binarySettingsFile (binarySettingsPairs (saved, 0x7fffffff)) });
    files.push_back ({ "a negative count", binarySettingsFile (binarySettingsPairs (saved, 0x80000000u)) });
    files.push_back ({ "a count short of the values", compressedSettingsFile (binarySettingsPairs (saved, 2)) });
    SettingsPairs many;
    for (int i = 0; i < 100000; ++i)
        many.emplace_back (juce::String ("k" + juce::String (i)).toStdString(), "");
    files.push_back ({ "more values than the program keeps", binarySettingsFile (binarySettingsPairs (many, 100000)) });
    files.push_back ({ "an empty key", binarySettingsFile (binarySettingsPairs ({ { "", "1" } }, 1)) });
    files.push_back ({ "binary, cut off", binary.substr (0, binary.size() - 10) });
    files.push_back ({ "binary, only the mark", "PROP" });
    files.push_back ({ "compressed, cut off", compressed.substr (0, compressed.size() / 2) });
    files.push_back ({ "compressed, not packed", std::string ("CPRP").append (binarySettingsPairs (saved, 3)) });
    return files;
}
} // namespace jq04test
