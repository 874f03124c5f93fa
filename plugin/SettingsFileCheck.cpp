#include "SettingsFileCheck.h"

#include "UntrustedXml.h"

namespace
{
bool isReadableSettingsFile (const juce::File& file)
{
    juce::FileInputStream in (file);
    if (! in.openedOk())
        return false;

    // The framework reads a file that starts with one of its binary form's marks as that
    // form, and never gives it to the XML parser.
    juce::MemoryBlock bytes;
    in.readIntoMemoryBlock (bytes, 4);
    if (bytes.matches ("PROP", 4) || bytes.matches ("CPRP", 4))
        return true;

    // Larger than the guard takes as UTF-8, the form in which the framework writes this
    // file: refused without being read into memory.
    if (in.getTotalLength() > kMaxUntrustedXmlBytes)
        return false;

    in.readIntoMemoryBlock (bytes);

    // The framework's parser takes the bytes as this does, past a byte order mark: as UTF-8
    // or, after a UTF-16 mark, as UTF-16. Its tag match ignores case.
    const auto document = parseUntrustedXml (juce::String::createStringFromData (bytes.getData(), static_cast<int> (bytes.getSize())));
    return document != nullptr && document->getTagName().equalsIgnoreCase ("PROPERTIES");
}
} // namespace

juce::File unreadableSettingsCopyOf (const juce::File& settingsFile)
{
    return settingsFile.getSiblingFile (settingsFile.getFileName() + ".unreadable");
}

bool setAsideUnreadableSettingsFile (const juce::File& settingsFile)
{
    if (! settingsFile.existsAsFile() || isReadableSettingsFile (settingsFile))
        return true;

    return settingsFile.replaceFileIn (unreadableSettingsCopyOf (settingsFile));
}
