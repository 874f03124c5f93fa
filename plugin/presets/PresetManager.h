#pragma once

#include "PresetDocument.h"
#include "PresetEntry.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <functional>
#include <vector>

/** The user preset folder: "ZORVEL/JQ-04/Presets" in the user's Documents folder. Nothing is
    created here. Empty when the Documents folder cannot be found. */
juce::File getUserPresetFolder();

/** The six preset categories, in menu order. */
const juce::StringArray& getPresetCategories();

/** The file name under which a user preset of this name is saved: the trimmed name's legal
    file name with the preset extension. Empty when that legal name is empty or begins with a
    dot: such a file would be hidden, and the preset list never shows hidden files. */
juce::String userPresetFileName (const juce::String& name);

/** Sets every ranged parameter to the normalised value that the preset gives it; each
    parameter that changes is one host gesture of its own, the others are left alone. */
void applyPresetData (juce::AudioProcessorValueTreeState& apvts, const PresetData& data);

/** The processor's list of factory and user presets, the favourites and the current preset.
    Everything here runs on the message thread (or the host's state thread); the only
    hand-over to the audio thread is the unit-seed setter and the parameters themselves. */
class PresetManager
{
public:
    PresetManager (juce::AudioProcessorValueTreeState& apvts,
                   std::function<uint32_t()> getUnitSeed,
                   std::function<void (uint32_t)> setUnitSeed);

    /** Rebuilds the list and the favourites from the factory table and the disk. */
    void rescan();

    /** The row whose key equals `key` exactly, or -1 (always -1 for an empty key). */
    int indexOfKey (const juce::String& key) const;

    /** The rows that a bank filter (a PresetBank value, Favourites included), a category and a
        search text in the name select, in list order; an empty category or text selects all. */
    std::vector<int> getFilteredIndices (int bankFilter, const juce::String& category,
                                         const juce::String& searchText) const;

    int countInBank (int bankFilter) const;

    /** Applies the row's values and unit seed and makes it current; false, changing
        nothing, when the row or its document cannot be read. */
    bool loadPreset (int row);

    /** Every parameter to its default; the current preset becomes "Init". */
    void loadInitPatch();

    /** Writes the current sound as a user preset named after the trimmed name. False with
        `errorText` untouched when the file exists and `overwrite` is false (the caller asks
        to confirm); false with "Cannot create " or "Cannot write " and a path on failure,
        and with "Cannot make a file name of " and the quoted name when the name gives no
        `userPresetFileName`. */
    bool saveUserPreset (const juce::String& name, const juce::String& category, bool overwrite,
                         juce::String& errorText);

    /** Writes `favourites` to the favourites file; failures are ignored. A favourites file that
        the last rescan could not read whole is first set aside (setFileAside), and nothing is
        written when that fails. */
    void saveFavourites();

    /** The normalised values of all ranged parameters, in the processor's order. */
    std::vector<float> getParameterValues() const;

    /** Makes a row current (or, with -1, keeps the current description) and takes the baseline. */
    void selectEntry (int row);

    /** Stores the current preset's key, name and category on the saved state's root. */
    void writeState (juce::XmlElement& stateRoot) const;

    /** Restores the current preset from a saved state whose parameters are already restored. */
    void readState (const juce::XmlElement& stateRoot);

    juce::AudioProcessorValueTreeState& apvts;
    std::function<uint32_t()> getUnitSeed;
    std::function<void (uint32_t)> setUnitSeed;
    std::vector<PresetEntry> entries;
    juce::StringArray favourites;
    std::vector<float> baseline;
    int currentIndex = -1;
    juce::String currentKey;
    juce::String currentName { "Init" };
    juce::String currentCategory;
    int currentBank = static_cast<int> (PresetBank::User);

private:
    /** The row's document read afresh from its file or its factory text. */
    bool readEntry (const PresetEntry& entry, PresetData& data) const;

    /** The favourites file of the last rescan holds more than `favourites` took from it. */
    bool setFavouritesFileAsideFirst = false;

    JUCE_DECLARE_NON_COPYABLE (PresetManager)
    JUCE_DECLARE_NON_MOVEABLE (PresetManager)
};
