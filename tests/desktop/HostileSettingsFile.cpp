// Writes one of the hostile XML documents as the standalone program's settings file, for the
// desktop tests:
//   jq04_hostile_settings_file WHAT FILE    WHAT names a document of HostileXml.h
// Exits with 0 when written, 1 when there is no such document or the file cannot be written,
// 2 on bad use.
#include "HostileXml.h"

#include <iostream>

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: jq04_hostile_settings_file WHAT FILE\n";
        return 2;
    }

    for (const auto& document : jq04test::hostileDocuments ("PROPERTIES", {}))
    {
        if (document.what == juce::String (argv[1]))
        {
            const juce::File file (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));
            return file.getParentDirectory().createDirectory() && file.replaceWithText (document.text, false, false, nullptr) ? 0 : 1;
        }
    }

    std::cerr << "no hostile document named " << argv[1] << "\n";
    return 1;
}
