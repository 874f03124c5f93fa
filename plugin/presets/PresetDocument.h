#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

/** The preset document: one XML element that holds a whole sound. Every parameter is stored
    twice, as "value" in real units and as "norm" normalised; on reading the real value
    decides, and the norm is taken only where it maps back to that value. */

inline constexpr const char* kPresetRootTag = "ZORVEL_JQ04_PRESET";
inline constexpr const char* kPresetFileExtension = ".jq04preset";

/** One parameter of a read preset. */
struct PresetValue
{
    float value = 0.0f;  // real units
    float norm = 0.0f;   // 0 when the document has no norm
    bool hasNorm = false;
};

/** A read preset. Default-constructed it is the empty preset, which puts every parameter at
    its default. */
struct PresetData
{
    juce::String name;
    juce::String category;
    uint32_t unitSeed = 0;
    bool hasUnitSeed = false;
    std::map<juce::String, PresetValue> values; // by parameter id, case-sensitive
};

/** A new document holding the current value of every ranged parameter of the tree's
    processor, in the processor's parameter order. */
std::unique_ptr<juce::XmlElement> createPresetXml (juce::AudioProcessorValueTreeState& apvts,
                                                   const juce::String& name,
                                                   const juce::String& category,
                                                   uint32_t unitSeed);

/** Fills `data` from a parsed document. Returns false, leaving `data` untouched, when the root
    is not a preset. Everything below the root is read leniently. */
bool readPresetXml (const juce::XmlElement& root, PresetData& data);

/** The normalised value that a read preset gives to one parameter: its default when the
    preset does not hold it (or holds no number for it). */
float normalisedValueFor (const juce::RangedAudioParameter& parameter, const PresetData& data);

/** The ranged parameters of the tree's processor, in the processor's parameter order: the
    parameters that preset documents and the modified mark cover. */
std::vector<juce::RangedAudioParameter*> rangedParametersOf (juce::AudioProcessorValueTreeState& apvts);
