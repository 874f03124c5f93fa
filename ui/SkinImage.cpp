/*
 * Finds embedded pictures by joined name: "MKI" and "KNOB" look up MKI_KNOB_png, and an unknown
 * name gives a null image.
 */
#include "SkinImage.h"

#include "EmbeddedResources.h"

juce::Image loadSkinImage (const juce::String& firstPart, const juce::String& secondPart)
{
    const auto name = firstPart + "_" + secondPart + "_png";
    int size = 0;

    if (const auto* data = BinaryData::findEmbeddedResource (name.toRawUTF8(), size))
        return juce::ImageCache::getFromMemory (data, size);

    return {};
}
