#pragma once

#include <juce_graphics/juce_graphics.h>

/** The skin image named firstPart + "_" + secondPart + "_png" among the embedded
    resources, decoded through the framework's image cache (so a cached picture is not
    decoded again); a null image when there is no such resource. Message thread only. */
juce::Image loadSkinImage (const juce::String& firstPart, const juce::String& secondPart);
