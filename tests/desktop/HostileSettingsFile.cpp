// Writes a hostile settings file for the standalone program, for the desktop tests:
//   jq04_hostile_settings_file WHAT FILE    WHAT names a document of HostileXml.h, a binary
//                                           file of HostileSettingsFiles.h, or "unpack bomb"
//                                           (one that unpacks to 1 GiB)
// Exits with 0 when written, 1 when there is no such file or it cannot be written, 2 on bad use.
#include "HostileSettingsFiles.h"
#include "HostileXml.h"

#include <iostream>

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: jq04_hostile_settings_file WHAT FILE\n";
        return 2;
    }

    const juce::String what (argv[1]);
    const juce::File file (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));
    const auto write = [&] (const void* data, size_t size)
    {
        return file.getParentDirectory().createDirectory() && file.replaceWithData (data, size) ? 0 : 1;
    };

    for (const auto& document : jq04test::hostileDocuments ("PROPERTIES", {}))
    {
        if (document.what == what)
        {
            const auto text = document.text.toStdString();
            return write (text.data(), text.size());
        }
    }

    auto binaryFiles = jq04test::hostileBinarySettingsFiles();
    if (what == "unpack bomb")
        binaryFiles.push_back (jq04test::unpackBomb (size_t (1) << 30));

    for (const auto& binary : binaryFiles)
        if (binary.what == what)
            return write (binary.bytes.data(), binary.bytes.size());

    std::cerr << "no hostile settings file named " << argv[1] << "\n";
    return 1;
}
