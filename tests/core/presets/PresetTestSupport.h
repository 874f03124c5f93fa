/*
 * Starts each preset test without user preset files and with a manager that reads and stores its
 * unit seed through the fixture's own fields. SetUp deletes the folder tree before it builds the
 * manager, and TearDown deletes it again. A test can call makeManager again to see what a fresh
 * manager makes of the same files, parameters and seed.
 */
#pragma once

#include <gtest/gtest.h>

#include "PluginProcessor.h"
#include "presets/PresetManager.h"

#include <memory>

namespace jq04test
{
/** A processor for its parameters, a clean user preset folder in the private HOME, and a
    preset manager of the test's own whose unit seed lives in `seed`. */
class PresetTest : public testing::Test
{
protected:
    ZORVELJQ04Processor processor;
    juce::File folder = getUserPresetFolder();
    uint32_t seed = 77;
    // Counts the seeds stored through the manager's callback; reading the seed leaves it
    // unchanged.
    int seedRequests = 0;
    // Declared last, so it is destroyed first, while the fields its callbacks use still exist.
    std::unique_ptr<PresetManager> manager;

    void SetUp() override
    {
        removeMakerFolder();
        makeManager();
    }

    void TearDown() override { removeMakerFolder(); }

    void makeManager()
    {
        // Assignment alone would build the new manager while the old one still lived.
        manager.reset();
        manager = std::make_unique<PresetManager> (
            processor.apvts,
            [this] { return seed; },
            [this] (uint32_t newSeed)
            {
                seed = newSeed;
                ++seedRequests;
            });
    }

    void removeMakerFolder()
    {
        const auto maker = folder.getParentDirectory().getParentDirectory();
        // Deleting an entry needs a writable directory, so write access is restored through the
        // whole tree first.
        maker.setReadOnly (false, true);
        maker.deleteRecursively();
    }

    juce::File writeUserFile (const juce::String& fileName, const juce::String& text)
    {
        folder.createDirectory();
        const auto file = folder.getChildFile (fileName);
        EXPECT_TRUE (file.replaceWithText (text, false, false, nullptr)) << fileName;
        return file;
    }

    /** A small preset document; `params` is the text of its PARAM elements. */
    static juce::String presetText (const juce::String& rootAttributes, const juce::String& params = {})
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZORVEL_JQ04_PRESET formatVersion=\"1\" "
               + rootAttributes + ">" + params + "</ZORVEL_JQ04_PRESET>\n";
    }

    juce::RangedAudioParameter& parameter (const char* id)
    {
        auto* p = processor.apvts.getParameter (id);
        EXPECT_NE (p, nullptr) << id;
        return *p;
    }

    void setReal (const char* id, float value)
    {
        auto& p = parameter (id);
        // The host value is normalised: on a linear range of 0 to 10, 5 is sent as 0.5.
        p.setValueNotifyingHost (p.convertTo0to1 (value));
    }

    float real (const char* id) { return parameter (id).convertFrom0to1 (parameter (id).getValue()); }

    // Returns the first match when names repeat, and -1 when there is none.
    int rowNamed (const juce::String& name) const
    {
        for (size_t i = 0; i < manager->entries.size(); ++i)
            if (manager->entries[i].name == name)
                return static_cast<int> (i);
        return -1;
    }

    static juce::String readBytes (const juce::File& file)
    {
        juce::MemoryBlock block;
        file.loadFileAsData (block);
        return juce::String::fromUTF8 (static_cast<const char*> (block.getData()), static_cast<int> (block.getSize()));
    }
};
} // namespace jq04test
