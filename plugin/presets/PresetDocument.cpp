/*
 * Turns the current parameters into a preset document, and a parsed document back into normalised
 * parameter values. Reading takes two steps: readPresetXml fills a PresetData without looking at
 * the processor, then normalisedValueFor settles for one parameter at a time which stored number
 * counts. An id the processor does not have therefore stays in the map and does no harm.
 */
#include "PresetDocument.h"

#include "NumberText.h"
#include "ProgramInfo.h"

#include <algorithm>
#include <cmath>

std::vector<juce::RangedAudioParameter*> rangedParametersOf (juce::AudioProcessorValueTreeState& apvts)
{
    std::vector<juce::RangedAudioParameter*> ranged;

    for (auto* parameter : apvts.processor.getParameters())
        if (auto* p = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            ranged.push_back (p);

    return ranged;
}

std::unique_ptr<juce::XmlElement> createPresetXml (juce::AudioProcessorValueTreeState& apvts,
                                                   const juce::String& name,
                                                   const juce::String& category,
                                                   uint32_t unitSeed)
{
    auto root = std::make_unique<juce::XmlElement> (kPresetRootTag);
    root->setAttribute ("formatVersion", "1");
    root->setAttribute ("name", name);
    root->setAttribute ("category", category);
    root->setAttribute ("unitSeed", juce::String (unitSeed));
    root->setAttribute ("plugin", zorvel::kProductName);
    root->setAttribute ("pluginVersion", zorvel::kVersion);

    for (auto* parameter : rangedParametersOf (apvts))
    {
        const auto normalised = parameter->getValue();
        auto* element = root->createNewChildElement ("PARAM");
        element->setAttribute ("id", parameter->getParameterID());
        element->setAttribute ("value", formatNumber (static_cast<double> (parameter->convertFrom0to1 (normalised))));
        element->setAttribute ("norm", formatNumber (static_cast<double> (normalised)));
    }

    return root;
}

bool readPresetXml (const juce::XmlElement& root, PresetData& data)
{
    if (! root.getTagName().equalsIgnoreCase (kPresetRootTag))
        return false;

    data.name = root.getStringAttribute ("name");
    data.category = root.getStringAttribute ("category");
    data.hasUnitSeed = root.hasAttribute ("unitSeed");
    // Read as 64 bits because a seed may exceed the signed 32-bit range: "4294967295" arrives
    // whole. The cast keeps the low 32 bits, so "-1" gives 4294967295 too, and a missing attribute
    // gives 0.
    data.unitSeed = static_cast<uint32_t> (parseSaturatingInt64 (root.getStringAttribute ("unitSeed")));

    for (auto* element : root.getChildIterator())
    {
        if (! element->getTagName().equalsIgnoreCase ("PARAM"))
            continue;

        const auto id = element->getStringAttribute ("id");
        // An element with only a norm is dropped as well, since there would be no real value to
        // check the norm against.
        if (id.isEmpty() || ! element->hasAttribute ("value"))
            continue;

        PresetValue entry;
        entry.value = static_cast<float> (element->getStringAttribute ("value").getDoubleValue());
        entry.hasNorm = element->hasAttribute ("norm");
        if (entry.hasNorm)
            entry.norm = static_cast<float> (element->getStringAttribute ("norm").getDoubleValue());

        // Assigned as a whole, so the last of several elements with one id wins and no norm of an
        // earlier one survives.
        data.values[id] = entry;
    }

    return true;
}

float normalisedValueFor (const juce::RangedAudioParameter& parameter, const PresetData& data)
{
    const auto found = data.values.find (parameter.getParameterID());

    // A value that is no number has no place in the range; the parameter keeps to its default
    // rather than passing the NaN on to the sound.
    if (found == data.values.end() || std::isnan (found->second.value))
        return parameter.getDefaultValue();

    const auto& stored = found->second;
    const auto fromValue = parameter.convertTo0to1 (stored.value);

    // A NaN norm could never map back; it is not handed to the range at all.
    if (stored.hasNorm && ! std::isnan (stored.norm))
    {
        const auto norm = juce::jlimit (0.0f, 1.0f, stored.norm);
        const auto back = parameter.convertFrom0to1 (norm);

        // The tolerance is relative above 1 and absolute below: a stored 1000 accepts a norm that
        // maps back within 0.01, a stored 0.2 one within 0.00001. Beyond that, as after a change
        // of the parameter's range, the real value is converted instead.
        if (std::abs (back - stored.value) <= std::max (std::abs (stored.value), 1.0f) * 0.00001f)
            return norm;
    }

    return juce::jlimit (0.0f, 1.0f, fromValue);
}
