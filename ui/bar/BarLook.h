#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace zorvel::bar
{
/** The preset bar's six typefaces and the maker's logo outline, built once from the
    embedded data and shared by every preset bar in the process while one is alive. */
class Fonts
{
public:
    Fonts();

    /** The process's live set, or a newly built one when none is alive. Message thread. */
    static std::shared_ptr<Fonts> getShared();

    // 0 Archivo Medium, 1 Archivo SemiBold semi-expanded, 2 Archivo ExtraBold expanded,
    // 3 IBM Plex Mono Regular, 4 SemiBold, 5 Bold.
    std::array<juce::Typeface::Ptr, 6> faces;
    juce::Path logo; // empty when the embedded logo does not parse
};

/** The bar's 16 colours (ARGB), in their fixed order. */
struct BarPalette
{
    juce::uint32 accentMkI = 0xFF8FA9E0;
    juce::uint32 popupFill = 0xFF151517;
    juce::uint32 rowHighlight = 0xFF222226;
    juce::uint32 textNormal = 0xFFCFCCC5;
    juce::uint32 textDim = 0xFF8E8B86;
    juce::uint32 line = 0xFF2C2C31;
    juce::uint32 warning = 0xFFF2C14E;
    juce::uint32 buttonFill = 0xFF1D1D20;
    juce::uint32 border = 0xFF34343A;
    juce::uint32 fieldFill = 0xFF0D0D0E;
    juce::uint32 barTop = 0xFF19191C;
    juce::uint32 footerFill = 0xFF121214;
    juce::uint32 textBright = 0xFFDEDBD4;
    juce::uint32 accentMkII = 0xFF5CC8C0;
    juce::uint32 barBottom = 0xFF141416;
    juce::uint32 lcdFill = 0xFF0A0B0B;
};

inline constexpr BarPalette kBarPalette {};

/** A font on one of the shared faces; letter spacing is a plain factor (0.06 for 6 %). A null
    face (one that failed to load) gives the default sans-serif at that height and spacing. */
juce::Font makeFont (juce::Typeface::Ptr face, float pointHeight, float letterSpacing);

/** The width of a text in a font, as the bar measures it. */
float textWidth (const juce::Font& font, const juce::String& text);

/** Strokes a line icon drawn in a square view box of `viewBoxSize` units into `area`
    (which callers keep square: only its width sets the scale). */
void drawIcon (juce::Graphics& g, const juce::Path& icon, juce::Rectangle<float> area,
               juce::Colour colour, float viewBoxSize);

/** The path of an SVG path-data text. */
juce::Path parseIconPath (const juce::String& svgPathData);
} // namespace zorvel::bar
