/*
 * Gives the editor tests a view of image loading, parameter trees with gaps, the diary file and
 * screenshots. The image loader counts each request in a static map that the query and reset
 * functions share, so a test clears it before the span it measures. PartialTree copies a
 * processor's parameters once, at construction, and later changes to the original do not reach it.
 */
#include "EditorTestSupport.h"

#include "PngFile.h"

#include "EmbeddedResources.h"
#include "SkinImage.h"

namespace
{
// Created on first use. Nothing locks it, so loads and queries must come from one thread.
std::map<juce::String, int>& loadCounts()
{
    static std::map<juce::String, int> counts;
    return counts;
}
} // namespace

// Replaces the UI library's loader in this program (the linker then takes no other), so
// that the tests can see which images a skin rebuild loads.
juce::Image loadSkinImage (const juce::String& firstPart, const juce::String& secondPart)
{
    const auto name = firstPart + "_" + secondPart + "_png";
    // Counted before the lookup, so cached and missing images count too.
    ++loadCounts()[name];

    int size = 0;
    if (const auto* data = BinaryData::findEmbeddedResource (name.toRawUTF8(), size))
        return juce::ImageCache::getFromMemory (data, size);
    return {};
}

namespace editortest
{
int skinLoads (const juce::String& resourceName)
{
    // Uses find because operator[] would add an entry for each name asked about.
    const auto found = loadCounts().find (resourceName);
    return found == loadCounts().end() ? 0 : found->second;
}

void resetSkinLoads()
{
    loadCounts().clear();
}

// Relies on a rebuild loading exactly one of the two skins.
int skinRebuilds()
{
    return skinLoads ("SKIN_MKI_png") + skinLoads ("SKIN_MKII_png");
}

// The layout is built in the initialiser because the tree needs it at construction. Each copy
// takes the original's current value as its default and so starts from it.
PartialTree::PartialTree (ZORVELJQ04Processor& original, const juce::StringArray& idsToLeaveOut)
    : tree (*this, nullptr, "PARAMETERS", [&]
      {
          juce::AudioProcessorValueTreeState::ParameterLayout layout;
          for (auto* parameter : original.getParameters())
          {
              auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
              // Unlisted kinds of parameter are dropped as well: only choice, bool and float are
              // copied below.
              if (ranged == nullptr || idsToLeaveOut.contains (ranged->getParameterID()))
                  continue;

              const juce::ParameterID id { ranged->getParameterID(), 1 };
              if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (ranged))
                  layout.add (std::make_unique<juce::AudioParameterChoice> (id, choice->name, choice->choices,
                                                                             choice->getIndex()));
              else if (auto* toggle = dynamic_cast<juce::AudioParameterBool*> (ranged))
                  layout.add (std::make_unique<juce::AudioParameterBool> (id, toggle->name, toggle->get()));
              else if (auto* number = dynamic_cast<juce::AudioParameterFloat*> (ranged))
                  layout.add (std::make_unique<juce::AudioParameterFloat> (id, number->name, number->range, number->get()));
          }
          return layout;
      }())
{
}

juce::String diaryText (ZORVELJQ04Processor& processor)
{
    // Flushed first, because the text is read from the file.
    processor.diary.flush();
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("ZORVEL")
        .getChildFile ("jq04_diario.txt")
        .loadFileAsString();
}

juce::File saveScreenshot (juce::Component& editor, const juce::String& name)
{
    const auto file = juce::File (JQ04_SCREENSHOT_DIR).getChildFile (name + ".png");
    const auto image = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
    // An empty File tells the caller that writing failed.
    return jq04test::writePng (image, file) ? file : juce::File();
}
} // namespace editortest
