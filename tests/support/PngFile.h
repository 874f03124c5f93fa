#pragma once

#include <juce_graphics/juce_graphics.h>

namespace jq04test
{
/** Writes a picture as a PNG file, through a temporary file and a rename; false on failure. */
inline bool writePng (const juce::Image& image, const juce::File& file)
{
    if (! image.isValid())
        return false;

    file.getParentDirectory().createDirectory();
    juce::TemporaryFile temporary (file);
    {
        juce::FileOutputStream stream (temporary.getFile());
        juce::PNGImageFormat png;
        if (! stream.openedOk() || ! png.writeImageToStream (image, stream))
            return false;
    }
    return temporary.overwriteTargetFileWithTemporary();
}
} // namespace jq04test
