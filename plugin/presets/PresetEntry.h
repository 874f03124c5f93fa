#pragma once

#include <juce_core/juce_core.h>

/** The banks of the preset list. Favourites is only a filter: no row belongs to it. */
enum class PresetBank : int
{
    MarkI = 0,
    MarkII = 1,
    User = 2,
    Favourites = 3
};

/** One row of the preset list: a factory preset or a user preset file. */
struct PresetEntry
{
    juce::String name;
    juce::String category;
    int bank = static_cast<int> (PresetBank::User);
    juce::String file;     // full path of a user preset; empty for a factory preset
    int factoryIndex = -1; // row of the factory table; -1 for a user preset

    /** The preset's identity in favourites, saved states and as the current preset:
        "F:" and the factory file name, or "U:" and the user file's name. */
    juce::String getKey() const;
};

/** The file-name part of a path: everything after the platform's last separator. */
juce::String fileNameOfPath (const juce::String& path);
