// Paints the 29 skin images of both models and writes them as PNG files (8-bit RGBA).
// usage: jq04_skin_generator <folder with the Archivo fonts> <output folder>
#include "SkinPainter.h"

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <iostream>

namespace
{
// Makes a typeface from the file's bytes, so the font need not be installed on the system. Returns
// nullptr when the file cannot be read; main tests all three faces before it paints.
juce::Typeface::Ptr loadFace (const juce::File& file)
{
    juce::MemoryBlock data;
    if (! file.loadFileAsData (data))
        return nullptr;
    return juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
}

// Writes the picture to a temporary file first and replaces the target only when it is complete,
// so a failure leaves an earlier image in place.
bool writePng (const juce::Image& image, const juce::File& file)
{
    jassert (image.getFormat() == juce::Image::ARGB);  // so that the PNG keeps its alpha channel

    juce::TemporaryFile temporary (file);
    {
        // The inner block ends the stream's life before the replacement below: its destructor
        // writes out what is still buffered and closes the file, which Windows requires before a
        // file can be moved.
        juce::FileOutputStream stream (temporary.getFile());
        juce::PNGImageFormat png;
        if (! stream.openedOk() || ! png.writeImageToStream (image, stream))
            return false;
    }
    return temporary.overwriteTargetFileWithTemporary();
}
}

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: jq04_skin_generator <font folder> <output folder>\n";
        return 2;
    }

    // Brings up and shuts down the framework's graphics singletons (glyph caches), so that
    // nothing painted with a font is left over at exit.
    const juce::ScopedJuceInitialiser_GUI framework;

    const auto started = juce::Time::getMillisecondCounterHiRes();
    // getChildFile takes an absolute path as it is and resolves a relative one against the working
    // directory.
    const juce::File fonts (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    const juce::File output (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));

    // The faces are matched to the fields by position, so this order must follow the one in
    // LabelFaces.
    const skin::LabelFaces faces { loadFace (fonts.getChildFile ("Archivo_Medium.ttf")),
                                   loadFace (fonts.getChildFile ("Archivo_SemiBold112.ttf")),
                                   loadFace (fonts.getChildFile ("Archivo_ExtraBold125.ttf")) };
    if (faces.medium == nullptr || faces.semiExpanded == nullptr || faces.expanded == nullptr)
    {
        std::cerr << "jq04_skin_generator: cannot load the Archivo faces from " << fonts.getFullPathName() << "\n";
        return 1;
    }

    // A folder that already exists counts as success, so the generator can be run again over its
    // own output.
    if (! output.createDirectory())
    {
        std::cerr << "jq04_skin_generator: cannot create " << output.getFullPathName() << "\n";
        return 1;
    }

    int written = 0;
    for (const auto& style : { skin::SkinStyle::markI(), skin::SkinStyle::markII() })
    {
        const skin::SkinPainter painter (style, faces);
        const auto& prefix = style.prefix;

        // Pairs each file name with a function that paints it, so a picture is made only when its
        // turn comes and is released before the next one. The functions refer to this pass's
        // painter and must not outlive it.
        std::vector<std::pair<juce::String, std::function<juce::Image()>>> images {
            { "SKIN_" + prefix, [&] { return painter.skin(); } },
            { "MODEL_OPEN_" + prefix, [&] { return painter.modelOpen(); } },
            { prefix + "_PAN_LABELS", [&] { return painter.panLabels(); } },
            { prefix + "_CAP_H", [&] { return painter.switchCap(); } },
            { prefix + "_CAP_V", [&] { return painter.faderCap(); } },
            { prefix + "_CAP_SMALL_H", [&] { return painter.smallCap (true); } },
            { prefix + "_CAP_SMALL_V", [&] { return painter.smallCap (false); } },
            { prefix + "_KNOB", [&] { return painter.knob(); } },
            { prefix + "_MODWHEEL", [&] { return painter.wheel(); } },
            { prefix + "_RAIL_H", [&] { return painter.horizontalRail (82, 0); } },
            { prefix + "_RAIL_SMALL_H", [&] { return painter.horizontalRail (30, 0); } },
            { prefix + "_RAIL_SMALL_H3", [&] { return painter.horizontalRail (51, 3); } },
            { prefix + "_RAIL_SMALL_V", [&] { return painter.smallVerticalRail(); } },
            { prefix + "_RAIL_V", [&] { return painter.faderRail(); } },
        };
        // The 14 entries above are painted for both models; this one is added only for a style
        // with wood cheeks, which with one such style makes 29.
        if (style.woodCheeks)
            images.emplace_back (prefix + "_RAIL_V_RESO", [&] { return painter.resonanceRail(); });

        for (const auto& [name, paint] : images)
        {
            const auto file = output.getChildFile (name + ".png");
            // The first failure ends the run, and images written before it stay in the folder.
            if (! writePng (paint(), file))
            {
                std::cerr << "jq04_skin_generator: cannot write " << file.getFullPathName() << "\n";
                return 1;
            }
            ++written;
        }
    }

    std::cout << "jq04_skin_generator: " << written << " images in "
              << juce::roundToInt (juce::Time::getMillisecondCounterHiRes() - started) << " ms\n";
    return 0;
}
