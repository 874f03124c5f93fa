/*
 * Loads the bar's typefaces and logo from embedded data and supplies the drawing helpers that work
 * on them. Fonts::getShared hands out one live set; makeFont turns a face from it into a sized,
 * spaced font, which textWidth can then measure. parseIconPath gives a path in view-box units, and
 * drawIcon scales that path into place as it strokes it.
 */
#include "BarLook.h"

#include "EmbeddedResources.h"

namespace zorvel::bar
{
namespace
{
juce::Typeface::Ptr faceFrom (const char* data, int size)
{
    return juce::Typeface::createSystemTypefaceFor (data, static_cast<size_t> (size));
}

juce::Path logoOutline()
{
    const auto text = juce::String::createStringFromData (BinaryData::ZORVEL_glifo_svg, BinaryData::ZORVEL_glifo_svgSize);
    if (const auto document = juce::XmlDocument (text).getDocumentElement())
        if (const auto drawable = juce::Drawable::createFromSVG (*document))
            return drawable->getOutlineAsPath();
    return {};
}
} // namespace

Fonts::Fonts()
    : faces { faceFrom (BinaryData::Archivo_Medium_ttf, BinaryData::Archivo_Medium_ttfSize),
              faceFrom (BinaryData::Archivo_SemiBold112_ttf, BinaryData::Archivo_SemiBold112_ttfSize),
              faceFrom (BinaryData::Archivo_ExtraBold125_ttf, BinaryData::Archivo_ExtraBold125_ttfSize),
              faceFrom (BinaryData::IBMPlexMono_Regular_ttf, BinaryData::IBMPlexMono_Regular_ttfSize),
              faceFrom (BinaryData::IBMPlexMono_SemiBold_ttf, BinaryData::IBMPlexMono_SemiBold_ttfSize),
              faceFrom (BinaryData::IBMPlexMono_Bold_ttf, BinaryData::IBMPlexMono_Bold_ttfSize) },
      logo (logoOutline())
{
}

std::shared_ptr<Fonts> Fonts::getShared()
{
    static juce::SpinLock lock;
    // Held weakly, so the set is freed with its last user and a later call builds a new one.
    static std::weak_ptr<Fonts> live;

    // The lock spans the check and the build, so two callers cannot each create a set.
    const juce::SpinLock::ScopedLockType scope (lock);
    if (auto existing = live.lock())
        return existing;

    auto created = std::make_shared<Fonts>();
    live = created;
    return created;
}

juce::Font makeFont (juce::Typeface::Ptr face, float pointHeight, float letterSpacing)
{
    // A face that failed to load falls back to the framework's default sans-serif, so the
    // bar still draws: juce::Font (face) would read through the null pointer.
    const auto base = face != nullptr ? juce::Font (face) : juce::Font();
    // A spacing of 0.06 becomes a kerning factor of 0.05.
    return base.withPointHeight (pointHeight).withExtraKerningFactor (letterSpacing / 1.2f);
}

float textWidth (const juce::Font& font, const juce::String& text)
{
    return font.getStringWidthFloat (text);
}

void drawIcon (juce::Graphics& g, const juce::Path& icon, juce::Rectangle<float> area,
               juce::Colour colour, float viewBoxSize)
{
    g.setColour (colour);
    if (g.getClipBounds().isEmpty() || icon.isEmpty())
        return;

    const auto scale = area.getWidth() / viewBoxSize;
    // The transform moves the path's points before the stroke is built, so the line stays 1.6
    // thick at any scale. A 13-wide area with a 16-unit box scales by 0.8125.
    g.strokePath (icon, juce::PathStrokeType (1.6f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt),
                  juce::AffineTransform::scale (scale).translated (area.getX(), area.getY()));
}

juce::Path parseIconPath (const juce::String& svgPathData)
{
    return juce::Drawable::parseSVGPath (svgPathData);
}
} // namespace zorvel::bar
