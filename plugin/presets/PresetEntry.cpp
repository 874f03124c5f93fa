/*
 * Builds a preset's key from file names, not list positions, so it outlasts a re-sorted list; a
 * factory index outside the table gives an empty key.
 */
#include "PresetEntry.h"

#include "FactoryPresets.h"

juce::String fileNameOfPath (const juce::String& path)
{
    return path.fromLastOccurrenceOf (juce::String::charToString (juce::File::getSeparatorChar()), false, false);
}

juce::String PresetEntry::getKey() const
{
    if (bank == static_cast<int> (PresetBank::User))
        return "U:" + fileNameOfPath (file);

    if (factoryIndex < 0 || factoryIndex >= kNumFactoryPresets)
        return {};

    return juce::String ("F:") + factoryPresetTable[static_cast<size_t> (factoryIndex)].fileName;
}
