/*
 * Keeps one sorted list of factory and user presets and moves a preset's sound between its
 * document and the processor's parameters. Rows hold no sound: loading a preset or restoring a
 * state reads the document again. A row number holds until the next rescan(), which rebuilds the
 * list; the key is what outlasts it, so currentIndex is looked up again from currentKey. The
 * baseline is a snapshot of normalised values in parameter order, and has to be taken after the
 * parameters are set. Saving a preset writes the file first, then rescans and selects the new row
 * by its key.
 */
#include "PresetManager.h"

#include "FactoryPresets.h"
#include "PresetFiles.h"
#include "UntrustedXml.h"

#include <algorithm>

namespace
{
constexpr const char* kFavouritesFileName = "favourites.txt";

juce::File findDocumentsFolder()
{
   #if JUCE_LINUX || JUCE_BSD
    // Without a home folder the framework resolves "~/Documents" as "/Documents", at the
    // root of the file system; that is no user's folder.
    if (juce::File::getSpecialLocation (juce::File::userHomeDirectory) == juce::File())
        return {};
   #endif
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
}

bool readFactoryPreset (int factoryIndex, PresetData& data)
{
    // Also refuses -1, the factoryIndex that user rows carry, before it can index the table.
    if (! juce::isPositiveAndBelow (factoryIndex, kNumFactoryPresets))
        return false;

    const auto xml = parseUntrustedXml (juce::String::fromUTF8 (factoryPresetTable[static_cast<size_t> (factoryIndex)].document));
    return xml != nullptr && readPresetXml (*xml, data);
}

bool readUserPreset (const juce::File& file, PresetData& data)
{
    const auto xml = parsePresetFile (file);
    return xml != nullptr && readPresetXml (*xml, data);
}

int bankOfFactoryPreset (const PresetData& data)
{
    const auto model = data.values.find ("filterMode");
    const bool markII = model != data.values.end() && model->second.value >= 0.5f;
    return static_cast<int> (markII ? PresetBank::MarkII : PresetBank::MarkI);
}

// Factory rows in table order inside their bank, user rows by name.
bool presetEntryLess (const PresetEntry& a, const PresetEntry& b)
{
    if (a.bank != b.bank)
        return a.bank < b.bank;

    // Both rows are in the same bank here. User rows carry -1 and go on to the name comparison.
    if (a.factoryIndex >= 0 && b.factoryIndex >= 0)
        return a.factoryIndex < b.factoryIndex;

    // Natural order ignoring case: "Pad 2" comes before "pad 10".
    return a.name.compareNatural (b.name, false) < 0;
}
} // namespace

juce::File getUserPresetFolder()
{
    const auto documents = findDocumentsFolder();

    if (documents == juce::File())
        return {};

    return documents.getChildFile ("ZORVEL").getChildFile ("JQ-04").getChildFile ("Presets");
}

const juce::StringArray& getPresetCategories()
{
    // The middle dot is two UTF-8 bytes, so these texts go through CharPointer_UTF8; a plain char
    // literal is taken as ASCII. The filter compares categories exactly, so a changed spelling
    // here no longer matches presets already saved.
    static const juce::StringArray categories {
        "Bass",
        "Lead",
        juce::String (juce::CharPointer_UTF8 ("Pad \xc2\xb7 Poly")),
        juce::String (juce::CharPointer_UTF8 ("Brass \xc2\xb7 Breath")),
        "Keys",
        juce::String (juce::CharPointer_UTF8 ("FX \xc2\xb7 Noise")),
    };
    return categories;
}

void applyPresetData (juce::AudioProcessorValueTreeState& apvts, const PresetData& data)
{
    for (auto* parameter : rangedParametersOf (apvts))
    {
        // A parameter that the preset lacks gets its default, so nothing of the previous sound
        // remains.
        const auto target = normalisedValueFor (*parameter, data);

        if (parameter->getValue() == target)
            continue;

        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (target);
        parameter->endChangeGesture();
    }
}

PresetManager::PresetManager (juce::AudioProcessorValueTreeState& tree,
                              std::function<uint32_t()> unitSeedGetter,
                              std::function<void (uint32_t)> unitSeedSetter)
    : apvts (tree),
      getUnitSeed (std::move (unitSeedGetter)),
      setUnitSeed (std::move (unitSeedSetter))
{
    // Loading and saving call these without a further check, so both must be callable.
    jassert (getUnitSeed != nullptr && setUnitSeed != nullptr);
    rescan();
    baseline = getParameterValues();
}

void PresetManager::rescan()
{
    entries.clear();

    for (int i = 0; i < kNumFactoryPresets; ++i)
    {
        PresetData data;
        // An unreadable document loses its row, yet later rows keep their table index: without
        // table row 3, the fourth entry added has factoryIndex 4.
        if (! readFactoryPreset (i, data))
            continue;

        entries.push_back ({ data.name, data.category, bankOfFactoryPreset (data), {}, i });
    }

    const auto folder = getUserPresetFolder();

    if (folder != juce::File())
    {
        // Subfolders are not searched.
        for (const auto& file : folder.findChildFiles (juce::File::findFiles, false,
                                                       juce::String ("*") + kPresetFileExtension))
        {
            PresetData data;
            if (! readUserPreset (file, data))
                continue;

            // A document without a name is listed under its file name; the key comes from the file
            // in either case.
            const auto name = data.name.isNotEmpty() ? data.name : file.getFileNameWithoutExtension();
            entries.push_back ({ name, data.category, static_cast<int> (PresetBank::User),
                                 file.getFullPathName(), -1 });
        }
    }

    // Stable, so user presets whose names compare equal stay in the order in which the folder
    // listing gave them.
    std::stable_sort (entries.begin(), entries.end(), presetEntryLess);

    // Favourites changed only in memory are dropped here. A change has to pass through
    // saveFavourites() before the next rescan, including the one inside saveUserPreset().
    favourites.clear();
    setFavouritesFileAsideFirst = false;

    if (folder != juce::File())
    {
        const auto file = folder.getChildFile (kFavouritesFileName);
        const auto read = loadSmallTextFile (file);
        favourites.addLines (read.text);
        favourites.removeEmptyStrings (true);

        // Written over, a file that was not read whole would lose what was not read. A folder
        // is left alone: no write can take its place.
        setFavouritesFileAsideFirst = ! read.whole && file.existsAsFile();
    }

    // Rows may have moved, so the current preset is found again by key. If it is gone the index
    // becomes -1, while its key, name and category stay as they were.
    currentIndex = indexOfKey (currentKey);
}

int PresetManager::indexOfKey (const juce::String& key) const
{
    if (key.isEmpty())
        return -1;

    for (size_t row = 0; row < entries.size(); ++row)
        if (entries[row].getKey() == key)
            return static_cast<int> (row);

    return -1;
}

std::vector<int> PresetManager::getFilteredIndices (int bankFilter, const juce::String& category,
                                                    const juce::String& searchText) const
{
    std::vector<int> rows;

    for (size_t row = 0; row < entries.size(); ++row)
    {
        const auto& entry = entries[row];

        if (bankFilter == static_cast<int> (PresetBank::Favourites))
        {
            // A favourite whose preset is not in the list selects no row, but it stays in
            // favourites and is written back on the next save.
            if (! favourites.contains (entry.getKey()))
                continue;
        }
        else if (entry.bank != bankFilter)
        {
            continue;
        }

        if (category.isNotEmpty() && category != entry.category)
            continue;

        if (searchText.isNotEmpty() && ! entry.name.containsIgnoreCase (searchText))
            continue;

        rows.push_back (static_cast<int> (row));
    }

    return rows;
}

int PresetManager::countInBank (int bankFilter) const
{
    return static_cast<int> (getFilteredIndices (bankFilter, {}, {}).size());
}

bool PresetManager::readEntry (const PresetEntry& entry, PresetData& data) const
{
    if (entry.bank == static_cast<int> (PresetBank::User))
        return readUserPreset (juce::File (entry.file), data);

    return readFactoryPreset (entry.factoryIndex, data);
}

bool PresetManager::loadPreset (int row)
{
    if (! juce::isPositiveAndBelow (row, static_cast<int> (entries.size())))
        return false;

    // Read into a local first, so that a failure returns before the seed or a parameter has
    // changed.
    PresetData data;
    if (! readEntry (entries[static_cast<size_t> (row)], data))
        return false;

    // A preset without a seed leaves the present one in place.
    if (data.hasUnitSeed)
        setUnitSeed (data.unitSeed);

    applyPresetData (apvts, data);
    // Has to follow applyPresetData(), because it takes the baseline from the parameters as they
    // are now.
    selectEntry (row);
    return true;
}

void PresetManager::selectEntry (int row)
{
    // A row that is not in the list counts as none, so that currentIndex is always usable.
    currentIndex = juce::isPositiveAndBelow (row, static_cast<int> (entries.size())) ? row : -1;

    if (currentIndex >= 0)
    {
        const auto& entry = entries[static_cast<size_t> (currentIndex)];
        currentKey = entry.getKey();
        currentName = entry.name;
        currentCategory = entry.category;
        currentBank = entry.bank;
    }

    baseline = getParameterValues();
}

void PresetManager::loadInitPatch()
{
    // The empty preset holds no values, so each ranged parameter falls back to its default. The
    // unit seed is not touched.
    applyPresetData (apvts, PresetData {});

    currentIndex = -1;
    currentKey = {};
    currentName = "Init";
    currentCategory = {};
    currentBank = static_cast<int> (PresetBank::User);
    baseline = getParameterValues();
}

juce::String userPresetFileName (const juce::String& name)
{
    // Illegal characters are removed, so different names can share a file: "A:B" and "AB" both
    // give "AB.jq04preset", and saving the second then needs `overwrite`.
    const auto legalName = juce::File::createLegalFileName (name.trim());
    if (legalName.isEmpty() || legalName.startsWithChar ('.'))
        return {};
    return legalName + kPresetFileExtension;
}

bool PresetManager::saveUserPreset (const juce::String& name, const juce::String& category, bool overwrite,
                                    juce::String& errorText)
{
    const auto trimmed = name.trim();
    const auto fileName = userPresetFileName (trimmed);
    if (fileName.isEmpty())
    {
        errorText = "Cannot make a file name of \"" + trimmed + "\"";
        return false;
    }

    const auto folder = getUserPresetFolder();

    if (folder == juce::File() || ! folder.createDirectory().wasOk())
    {
        errorText = "Cannot create " + folder.getFullPathName();
        return false;
    }

    const auto file = folder.getChildFile (fileName);

    if (file.existsAsFile() && ! overwrite)
        return false;

    // The document keeps the trimmed name in full, including characters that the file name had to
    // drop.
    const auto document = createPresetXml (apvts, trimmed, category, getUnitSeed());
    juce::MemoryOutputStream text;
    document->writeTo (text, {});

    if (! replaceFileAtomically (file, text.getData(), text.getDataSize()))
    {
        errorText = "Cannot write " + file.getFullPathName();
        return false;
    }

    // The new file has no row until the list is rebuilt. The key built below must have the same
    // form as PresetEntry::getKey(), or the lookup gives -1 and the previous description stays.
    rescan();
    selectEntry (indexOfKey ("U:" + fileNameOfPath (file.getFullPathName())));
    return true;
}

void PresetManager::saveFavourites()
{
    const auto folder = getUserPresetFolder();

    if (folder == juce::File())
        return;

    folder.createDirectory(); // a failure shows in the write below, which is ignored too

    const auto file = folder.getChildFile (kFavouritesFileName);

    // Nothing is written until the old file is safe beside it.
    if (setFavouritesFileAsideFirst)
    {
        if (file.existsAsFile() && ! setFileAside (file))
            return;

        // Cleared only once the old file is out of the way, so a failed move is tried again at the
        // next save.
        setFavouritesFileAsideFirst = false;
    }

    juce::MemoryOutputStream text;
    // One key per line as UTF-8 without a byte order mark, each line feed written as CR LF;
    // rescan() splits it into lines again.
    text.writeText (favourites.joinIntoString ("\n"), false, false, "\r\n");
    replaceFileAtomically (file, text.getData(), text.getDataSize());
}

std::vector<float> PresetManager::getParameterValues() const
{
    std::vector<float> values;

    for (auto* parameter : rangedParametersOf (apvts))
        values.push_back (parameter->getValue());

    return values;
}

void PresetManager::writeState (juce::XmlElement& stateRoot) const
{
    // The row number is not stored, since it can differ after any rescan.
    stateRoot.setAttribute ("presetKey", currentKey);
    stateRoot.setAttribute ("presetName", currentName);
    stateRoot.setAttribute ("presetCategory", currentCategory);
}

void PresetManager::readState (const juce::XmlElement& stateRoot)
{
    currentKey = stateRoot.getStringAttribute ("presetKey");
    // A state without the attribute gives "Init", whereas a stored empty name stays empty.
    currentName = stateRoot.hasAttribute ("presetName") ? stateRoot.getStringAttribute ("presetName")
                                                        : juce::String ("Init");
    currentCategory = stateRoot.getStringAttribute ("presetCategory");
    // When the key has no row here, the name and category from the state still describe the sound.
    currentIndex = indexOfKey (currentKey);
    currentBank = currentIndex >= 0 ? entries[static_cast<size_t> (currentIndex)].bank
                                    : static_cast<int> (PresetBank::User);
    // Stays in force when there is no row or its document cannot be read: the restored sound is
    // then its own baseline.
    baseline = getParameterValues();

    // Against the preset as it is stored now, so the modified mark shows what differs from it.
    PresetData data;
    if (currentIndex >= 0 && readEntry (entries[static_cast<size_t> (currentIndex)], data))
    {
        // Example: with 0.5 in the preset and 0.7 in the restored state, the baseline gets 0.5 and
        // the parameter counts as changed.
        baseline.clear();
        for (auto* parameter : rangedParametersOf (apvts))
            baseline.push_back (normalisedValueFor (*parameter, data));
    }
}
