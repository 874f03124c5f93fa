/*
 * Draws the artwork of a synthesizer's front panel in code: the full background, the pan labels
 * and the opened model panel as images of their own, and the separate caps, knob, wheel and rails.
 * Each public method makes a fresh transparent image, paints it from the style's colours and sizes
 * and returns it, so they can be called in any order. The painters share the style and the
 * typefaces, which no method here changes. Inside skin() the order does matter: the surface fills
 * every pixel and so comes first, and the wheel window replaces finished pixels and so comes last.
 */
#include "SkinPainter.h"

#include "SkinLayout.h"

#include <cmath>

namespace skin
{
namespace
{
// The true argument clears the image, so pixels that no painter touches stay fully transparent.
// The software type keeps the pixels in ordinary memory, which suits the direct BitmapData access
// in paintPanelSurface and cutWheelWindow.
juce::Image newImage (int width, int height)
{
    return juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
}

// Label texts with characters beyond ASCII are written as UTF-8 literals.
juce::String utf8 (const char* text)
{
    return juce::String::fromUTF8 (text);
}

// Sets both font and colour on g and leaves them set, so a caller that goes on drawing shapes must
// choose its own colour again. The final false means that a text too wide for its area gets no
// ellipsis.
void drawLabel (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Colour colour,
                juce::Rectangle<int> area, juce::Justification justification)
{
    g.setFont (font);
    g.setColour (colour);
    g.drawText (text, area, justification, false);
}

// A rectangle of the given height centred vertically on y.
juce::Rectangle<int> rowAt (int left, int width, float y, int height)
{
    // Labels need whole pixels while ticks may sit between them, so the top is rounded here: y 100
    // with height 10 gives a top of 95.
    return { left, juce::roundToInt (y - static_cast<float> (height) * 0.5f), width, height };
}

// The y of a fader cap's centre at a normalised value.
float faderCentreY (float value, int capHeight)
{
    // Value 1 is the top of the travel and value 0 the bottom, hence the 1 - value. The first two
    // terms give the cap's top edge, and half the cap height moves from there to its centre, where
    // the index line is. A taller cap therefore moves the whole scale down.
    return static_cast<float> (kFaderCapTop) + (1.0f - value) * static_cast<float> (kFaderTravel)
           + static_cast<float> (capHeight) * 0.5f;
}

// One titled box in the upper part of the panel; its top and bottom are shared by all sections.
struct Section
{
    const char* heading;
    // Panel x coordinates in pixels. The right one is exclusive, as the width is taken as right -
    // left.
    int left, right;
};

// The lower box starts 4 pixels below the upper row, the same gap that separates neighbouring
// sections.
constexpr int kUpperTop = 40, kUpperBottom = 378, kLowerTop = 382, kLowerBottom = 464;

// Ordered left to right with 4 pixels between neighbours, for example 188 to 192. The row runs
// from 24 to 1284, which is the 1260 pixel width that paintSections gives the lower box, so a
// change to either end must be made there too.
constexpr Section kSections[] = {
    { "MODULATION", 24, 188 }, { "LFO", 192, 282 }, { "VCO", 286, 636 },
    { "VCF", 640, 862 }, { "VCA", 866, 952 }, { "ENVELOPE", 956, 1284 },
};
}

// Both arguments are taken by value and moved into the members, so the painter keeps its own style
// and its own references to the typefaces.
SkinPainter::SkinPainter (SkinStyle skinStyle, LabelFaces labelFaces)
    : style (std::move (skinStyle)), faces (std::move (labelFaces))
{
}

// The face for control names and switch positions. Extra kerning is a fraction of the font height,
// so 0.04 at height 10 adds 0.4 pixels after each character and the spacing scales with the text.
juce::Font SkinPainter::label (float height) const
{
    auto font = juce::Font (faces.semiExpanded).withHeight (height);
    font.setExtraKerningFactor (0.04f);
    return font;
}

// The wide face for titles and badges, spaced twice as far apart as label(). Code that measures a
// heading must use this same font, or the spacing is missing from the result.
juce::Font SkinPainter::heading (float height) const
{
    auto font = juce::Font (faces.expanded).withHeight (height);
    font.setExtraKerningFactor (0.08f);
    return font;
}

// The face for the marks beside the scales, with no extra spacing, which keeps them short enough
// for the narrow column that paintScale gives them.
juce::Font SkinPainter::plain (float height) const
{
    return juce::Font (faces.medium).withHeight (height);
}

//==============================================================================
juce::Image SkinPainter::skin() const
{
    auto image = newImage (kPanelWidth, kPanelHeight);
    paintPanelSurface (image);
    {
        // The inner scope ends the Graphics before cutWheelWindow opens the pixels directly, so no
        // drawing context is still active on the image. Among the painters, the cheeks come before
        // the sections, and each box or frame comes before the labels that lie on it.
        juce::Graphics g (image);
        paintCheeks (g);
        paintSections (g);
        paintFaderScales (g);
        paintResonance (g);
        paintSwitchLabels (g);
        paintWheelSurround (g);
        paintBadges (g);
        paintDoor (g);
    }
    // This must stay last: it overwrites the part of the bezel that paintWheelSurround laid across
    // the window, and anything painted afterwards would cover the opening again.
    cutWheelWindow (image);
    return image;
}

// Lays down an opaque gradient and then varies each pixel's brightness slightly. It covers the
// full image, so it has to run before any other painter.
void SkinPainter::paintPanelSurface (juce::Image& image) const
{
    {
        // The gradient's Graphics is closed before BitmapData takes over the same pixels.
        juce::Graphics g (image);
        g.setGradientFill (juce::ColourGradient::vertical (style.panelTop, 0.0f, style.panelBottom,
                                                           static_cast<float> (kPanelHeight)));
        g.fillAll();
    }

    // Brushed metal: a faint brightness streak per row and a little grain per pixel.
    juce::Random random (style.woodCheeks ? 0x4a51 : 0x4a52);
    // The generator has a fixed seed, so the same style gives the same pattern on every run, and
    // the two kinds of cheek give two different patterns. One number is drawn per row and one per
    // pixel, so a changed panel size or an extra draw shifts all the noise that follows.
    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
    for (int y = 0; y < pixels.height; ++y)
    {
        // At most about 0.0175 either way, constant along the row, which is what makes it read as
        // a horizontal brush mark.
        const auto streak = (random.nextFloat() - 0.5f) * 0.035f;
        for (int x = 0; x < pixels.width; ++x)
        {
            const auto grain = (random.nextFloat() - 0.5f) * 0.018f;
            const auto colour = pixels.getPixelColour (x, y);
            const auto shade = streak + grain;
            // brighter() and darker() both expect an amount that is not negative, so the sign
            // picks the call. A streak of 0.010 with grain of -0.004 brightens by 0.006; a streak
            // of -0.010 with the same grain darkens by 0.014.
            pixels.setPixelColour (x, y, shade > 0 ? colour.brighter (shade) : colour.darker (-shade));
        }
    }
}

// Paints the 18 pixel strips at both ends of the panel, either as wood with random grain or as
// metal with an accent edge.
void SkinPainter::paintCheeks (juce::Graphics& g) const
{
    for (const auto left : { 0, kPanelWidth - 18 })
    {
        const juce::Rectangle<float> cheek (static_cast<float> (left), 0.0f, 18.0f, static_cast<float> (kPanelHeight));
        g.setColour (style.cheek);
        g.fillRect (cheek);

        if (style.woodCheeks)
        {
            // Walnut grain: wavy darker lines running down the cheek.
            juce::Random random (left + 7);
            // The seed depends on the cheek's left edge, so the two sides get different grain that
            // is still the same on every run. The nine lines start 1.9 pixels apart, from 1.5 to
            // 16.7. The sine moves them by up to 0.9 and the jitter by up to 0.25, so their centre
            // lines stay between 0.35 and 17.85 within the strip.
            for (int line = 0; line < 9; ++line)
            {
                juce::Path grain;
                const auto x = cheek.getX() + 1.5f + static_cast<float> (line) * 1.9f;
                grain.startNewSubPath (x, 0.0f);
                for (float y = 0.0f; y <= static_cast<float> (kPanelHeight); y += 16.0f)
                    grain.lineTo (x + std::sin (y * 0.021f + static_cast<float> (line)) * 0.9f
                                      + (random.nextFloat() - 0.5f) * 0.5f, y);
                // Opacity falls between 0.25 and 0.6 and the width below between 0.6 and 1.3
                // pixels, so that the lines don't look alike. Both draw from the same generator as
                // the path, so swapping these steps changes the picture.
                g.setColour (style.cheekDetail.withAlpha (0.25f + random.nextFloat() * 0.35f));
                g.strokePath (grain, juce::PathStrokeType (0.6f + random.nextFloat() * 0.7f));
            }
            // A shade laid over the finished grain, light on the left and dark on the right,
            // rounds the cheek. It is translucent so that the lines show through.
            g.setGradientFill (juce::ColourGradient::horizontal (juce::Colours::white.withAlpha (0.10f), cheek.getX(),
                                                                 juce::Colours::black.withAlpha (0.25f), cheek.getRight()));
            g.fillRect (cheek);
        }
        else
        {
            // Anodised end plate with an accent edge toward the panel.
            g.setGradientFill (juce::ColourGradient::horizontal (juce::Colours::white.withAlpha (0.06f), cheek.getX(),
                                                                 juce::Colours::black.withAlpha (0.2f), cheek.getRight()));
            g.fillRect (cheek);
            g.setColour (style.cheekDetail.withAlpha (0.8f));
            // The edge sits on the inner side of each plate: the last two columns of the left one
            // and the first two of the right one.
            g.fillRect (left == 0 ? cheek.getRight() - 2.0f : cheek.getX(), 0.0f, 2.0f, static_cast<float> (kPanelHeight));
        }
    }

    // The panel's edge against each cheek.
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    // These are the first and last columns of the panel proper, right beside the cheeks. The top
    // strip in paintSections starts at 19 and is kPanelWidth - 38 wide, so it leaves both lines
    // uncovered.
    g.fillRect (18, 0, 1, kPanelHeight);
    g.fillRect (kPanelWidth - 19, 0, 1, kPanelHeight);
}

// Paints the top strip and the boxes that the controls are grouped in. It has to run before the
// painters that put scales and switch names inside those boxes.
void SkinPainter::paintSections (juce::Graphics& g) const
{
    // The top strip: maker and model.
    g.setColour (juce::Colours::black.withAlpha (0.22f));
    g.fillRect (19, 0, kPanelWidth - 38, 34);
    g.setColour (style.accent.withAlpha (0.55f));
    g.fillRect (19, 34, kPanelWidth - 38, 1);
    drawLabel (g, "ZORVEL", heading (16.0f), style.text, { 36, 7, 160, 22 }, juce::Justification::centredLeft);
    drawLabel (g, "JQ-04", heading (16.0f), style.accent, { 150, 7, 120, 22 }, juce::Justification::centredLeft);
    drawLabel (g, utf8 ("ANALOG SYNTHESIZER  \u00B7  ") + style.modelName, label (9.5f), style.textDim,
               { 900, 7, 380, 22 }, juce::Justification::centredRight);

    // Fills the box translucently so the brushed surface shows through, outlines it in black and
    // puts a faint light line on the row just below it, which makes it look sunk. The line stops 5
    // pixels short at both ends, where the corners curve away.
    auto box = [&] (juce::Rectangle<float> area)
    {
        g.setColour (style.inset.withAlpha (0.55f));
        g.fillRoundedRectangle (area, 5.0f);
        g.setColour (juce::Colours::black.withAlpha (0.45f));
        g.drawRoundedRectangle (area.reduced (0.5f), 5.0f, 1.0f);
        g.setColour (juce::Colours::white.withAlpha (0.07f));
        g.drawHorizontalLine (juce::roundToInt (area.getBottom()), area.getX() + 5.0f, area.getRight() - 5.0f);
    };

    for (const auto& section : kSections)
    {
        const auto area = juce::Rectangle<int> (section.left, kUpperTop, section.right - section.left, kUpperBottom - kUpperTop).toFloat();
        box (area);

        const auto font = heading (10.0f);
        // The 2 spare pixels keep rounding from cutting into the last letter. The same width
        // places the rule after the heading.
        const auto width = juce::roundToInt (font.getStringWidthFloat (section.heading)) + 2;
        drawLabel (g, section.heading, font, style.accent, { section.left + 10, kUpperTop + 6, width, 14 },
                   juce::Justification::centredLeft);
        g.setColour (style.accent.withAlpha (0.45f));
        // The rule starts 6 pixels after the heading's area and ends 10 before the section's right
        // edge, whatever the heading's width. For the LFO section, 192 to 282, a width of 30 gives
        // a start of 238 and a length of 34, so it ends at 272.
        g.fillRect (section.left + 16 + width, kUpperTop + 13, section.right - section.left - width - 26, 1);
    }

    box (juce::Rectangle<int> (24, kLowerTop, 1260, kLowerBottom - kLowerTop).toFloat());
}

// Draws steps + 1 evenly spaced ticks from the top of the fader's travel to the bottom, with
// marks[0] at the top. An empty mark gives a short, fainter tick without text. Steps must be above
// zero because it is a divisor, and marks should hold steps + 1 entries; StringArray returns an
// empty string for an index past its end.
void SkinPainter::paintScale (juce::Graphics& g, int railX, const juce::StringArray& marks, int steps) const
{
    // Stepped scales name every step and leave their right side to the neighbour's names.
    const auto stepped = ! marks.contains ("");

    const auto font = plain (8.5f);
    for (int k = 0; k <= steps; ++k)
    {
        // With 10 steps, k 5 gives 0.5, the middle of the travel. With 4 steps, k 1 gives 0.75, so
        // the second name sits a quarter of the way down.
        const auto value = 1.0f - static_cast<float> (k) / static_cast<float> (steps);
        const auto y = faderCentreY (value, style.faderCapHeight);
        const auto& mark = marks[k];
        const auto major = mark.isNotEmpty();

        g.setColour (style.scale.withAlpha (major ? 0.95f : 0.6f));
        // Long and short ticks both end 9 pixels left of railX and differ in where they start, so
        // they line up on the side facing the rail. On the right they share their start instead.
        g.fillRect (juce::Rectangle<float> (static_cast<float> (railX - (major ? 18 : 15)), y - 0.5f, major ? 9.0f : 6.0f, 1.0f));
        if (! stepped)
            g.fillRect (juce::Rectangle<float> (static_cast<float> (railX + 18), y - 0.5f, major ? 7.0f : 4.0f, 1.0f));

        if (major)
            drawLabel (g, mark, font, style.text, rowAt (railX - 60, 40, y, 10), juce::Justification::centredRight);
    }
}

// Draws each fader's name and the scale for its kind. The mark lists run from top to bottom, and
// each has one entry more than the step count passed with it below.
void SkinPainter::paintFaderScales (juce::Graphics& g) const
{
    const juce::StringArray tenths { "10", "", "", "", "", "5", "", "", "", "", "0" };
    const juce::StringArray semitones { "+12", "", "", "", "0", "", "", "", "-12" };
    const juce::StringArray feet { "4'", "8'", "16'", "32'", "WN" };
    const juce::StringArray waves { "TRI", "SAW", "SQR", "PLS", "PWM" };

    for (const auto& fader : kFaders)
    {
        // The rail image is 12 pixels wide, so x + 6 is its middle; taking off 40 centres the 80
        // pixel label on it.
        drawLabel (g, fader.label, label (9.0f), style.text, { fader.x + 6 - 40, 82, 80, 12 }, juce::Justification::centred);

        // A kind of scale needs a case here to get ticks; the fader's name is drawn either way.
        switch (fader.scale)
        {
            case FaderScale::tenths: paintScale (g, fader.x, tenths, 10); break;
            case FaderScale::semitones: paintScale (g, fader.x, semitones, 8); break;
            case FaderScale::feet: paintScale (g, fader.x, feet, 4); break;
            case FaderScale::wave: paintScale (g, fader.x, waves, 4); break;
        }
    }
}

// The control has two forms, chosen by the same flag that chooses the cheeks: two named stops, or
// a continuous scale from 10 down to 0 like that of a fader.
void SkinPainter::paintResonance (juce::Graphics& g) const
{
    drawLabel (g, "RESONANCE", label (9.0f), style.text, { kResonanceX + 6 - 40, 82, 80, 12 }, juce::Justification::centred);

    if (style.woodCheeks)
    {
        // Mark I: a two-position switch, "HIGH" above "LOW".
        for (const auto& [capTop, text] : { std::pair { kResonanceHighCapY, "HIGH" }, std::pair { kResonanceLowCapY, "LOW" } })
        {
            // The constants give the cap's top edge at each stop; half the cap height turns that
            // into the row of its index line. The tick and the name are placed as paintScale
            // places a long tick and its mark.
            const auto y = static_cast<float> (capTop) + static_cast<float> (style.faderCapHeight) * 0.5f;
            g.setColour (style.scale);
            g.fillRect (juce::Rectangle<float> (static_cast<float> (kResonanceX - 18), y - 0.5f, 9.0f, 1.0f));
            drawLabel (g, text, label (8.0f), style.text, rowAt (kResonanceX - 60, 40, y, 10), juce::Justification::centredRight);
        }
    }
    else
    {
        paintScale (g, kResonanceX, { "10", "", "", "", "", "5", "", "", "", "", "0" }, 10);
    }
}

// Names the two-position switches and then the two small horizontal sliders, whose texts are
// placed relative to their rails.
void SkinPainter::paintSwitchLabels (juce::Graphics& g) const
{
    const auto headingFont = label (8.5f);
    const auto positionFont = label (8.0f);

    for (const auto& place : kSwitches)
    {
        const auto left = place.x + kSwitchCapLeft;
        // 70 is the width of the image from switchCap(), so the labels span the cap's full reach:
        // from its left edge in one position to its right edge one step further on. A change to
        // the cap's width has to be repeated here.
        const auto right = place.x + kSwitchCapLeft + kSwitchCapStep + 70;
        drawLabel (g, place.heading, headingFont, style.accent, { left, place.y - 22, right - left, 11 }, juce::Justification::centred);
        drawLabel (g, place.left, positionFont, style.text, { left, place.y + 24, 60, 10 }, juce::Justification::centredLeft);
        drawLabel (g, place.right, positionFont, style.text, { right - 60, place.y + 24, 60, 10 }, juce::Justification::centredRight);
    }

    // Glide on release: on to the left, off to the right.
    const auto glide = kGlideReleaseRail;
    // The texts are 17 pixels high, the size of the small cap, and start 3 pixels above the 12
    // pixel rail, which centres them on the slider to within half a pixel.
    drawLabel (g, "ON", positionFont, style.text, { glide.x - 36, glide.y - 3, 30, 17 }, juce::Justification::centredRight);
    drawLabel (g, "OFF", positionFont, style.text, { glide.x + 38, glide.y - 3, 30, 17 }, juce::Justification::centredLeft);
    drawLabel (g, "GLIDE ON RELEASE", headingFont, style.accent, { glide.x + 15 - 60, glide.y + 18, 120, 11 },
               juce::Justification::centred);

    // Key track: off, full, full with the second curve.
    const auto keys = kKeyTrackRail;
    drawLabel (g, "KEY TRACK", headingFont, style.accent, { keys.x + 60, keys.y - 3, 72, 17 }, juce::Justification::centredLeft);
    const char* keyLabels[] = { "OFF", "I", "II" };
    // Each 29 pixel area is centred on keys.x + 5.5 + 21 * k, the same spacing that horizontalRail
    // uses for its dots: 5.5, 26.5 and 47.5. The two places must change together.
    for (int k = 0; k < 3; ++k)
        drawLabel (g, keyLabels[k], positionFont, style.text, { keys.x - 3 + 21 * k - 6, keys.y + 17, 29, 10 },
                   juce::Justification::centred);
}

// Paints the raised frame around the wheel's window and its labels. The bezel is filled right
// across the window, as cutWheelWindow later replaces the pixels inside.
void SkinPainter::paintWheelSurround (juce::Graphics& g) const
{
    // The right and bottom constants name the last column and row inside the window, so the size
    // needs the + 1. cutWheelWindow treats them the same way with its <= loops.
    const auto window = juce::Rectangle<int> (kWindowLeft, kWindowTop, kWindowRight - kWindowLeft + 1,
                                              kWindowBottom - kWindowTop + 1).toFloat();
    const auto bezel = window.expanded (7.0f);
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    // The shadow is the bezel's own shape moved down by 1.5 pixels, drawn first so that only its
    // lower rim remains visible.
    g.fillRoundedRectangle (bezel.translated (0.0f, 1.5f), 6.0f);
    g.setGradientFill (juce::ColourGradient::vertical (style.capLight.interpolatedWith (style.panelTop, 0.5f), bezel.getY(),
                                                       style.capDark, bezel.getBottom()));
    g.fillRoundedRectangle (bezel, 6.0f);
    g.setColour (juce::Colours::white.withAlpha (0.12f));
    g.drawRoundedRectangle (bezel.reduced (0.5f), 6.0f, 1.0f);

    drawLabel (g, "MAX", label (8.0f), style.text, { kWindowLeft, kWindowTop - 24, 76, 10 }, juce::Justification::centred);
    drawLabel (g, "0", label (8.0f), style.text, { kWindowLeft, kWindowBottom + 12, 76, 10 }, juce::Justification::centred);
    drawLabel (g, "WHEEL", label (9.0f), style.accent, { kWindowLeft - 20, kWindowBottom + 40, 116, 12 }, juce::Justification::centred);
    drawLabel (g, "DEPTH", label (8.0f), style.textDim, { kWindowLeft - 20, kWindowBottom + 54, 116, 10 }, juce::Justification::centred);
}

void SkinPainter::paintBadges (juce::Graphics& g) const
{
    // The model badge in the lower left.
    drawLabel (g, "JQ-04", heading (30.0f), style.text, { 40, 480, 200, 40 }, juce::Justification::centredLeft);
    // Measured with the same font that draws the text, so the model name starts 16 pixels after
    // the end of "JQ-04": 40 + 16 + the width.
    const auto jqWidth = juce::roundToInt (heading (30.0f).getStringWidthFloat ("JQ-04"));
    drawLabel (g, style.modelName, heading (30.0f), style.accent, { 56 + jqWidth, 480, 300, 40 }, juce::Justification::centredLeft);
    g.setColour (style.accent);
    g.fillRect (40, 524, 400, 2);
    drawLabel (g, utf8 (style.woodCheeks ? "ZORVEL  \u00B7  CLASSIC SERIES  \u00B7  ANALOG SYNTHESIZER"
                                       : "ZORVEL  \u00B7  STUDIO SERIES  \u00B7  ANALOG SYNTHESIZER"),
               label (9.0f), style.textDim, { 40, 530, 600, 14 }, juce::Justification::centredLeft);
}

// Draws a small screw head lit from the upper left, with a slightly tilted slot. The slot's ends
// mirror each other about the centre, so it stays in the middle.
void SkinPainter::paintScrew (juce::Graphics& g, juce::Point<float> centre) const
{
    const auto head = juce::Rectangle<float> (7.0f, 7.0f).withCentre (centre);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xFFBFC3C8), head.getTopLeft(), juce::Colour (0xFF4A4E54),
                                             head.getBottomRight(), false));
    g.fillEllipse (head);
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    g.drawEllipse (head, 0.6f);
    g.drawLine (centre.x - 2.4f, centre.y + 1.2f, centre.x + 2.4f, centre.y - 1.2f, 1.0f);
}

// Paints the model panel in its closed state. The dark frame goes first and the lid on top,
// leaving just the frame's margin in view.
void SkinPainter::paintDoor (juce::Graphics& g) const
{
    const auto door = juce::Rectangle<int> (kDoorX, kDoorY, kDoorWidth, kDoorHeight).toFloat();

    // The frame the open panel sits in; its 1 to 4 pixel margins stay visible around it.
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.fillRect (door);
    g.setColour (style.accent.withAlpha (0.5f));
    g.drawRect (door, 1.0f);

    // The closed lid.
    const auto lid = juce::Rectangle<int> (kModelPanelX, kModelPanelY, kModelPanelWidth, kModelPanelHeight).toFloat();
    g.setGradientFill (juce::ColourGradient::vertical (style.panelTop.brighter (0.12f), lid.getY(), style.panelBottom,
                                                       lid.getBottom()));
    g.fillRect (lid);
    g.setColour (juce::Colours::white.withAlpha (0.10f));
    g.drawHorizontalLine (kModelPanelY, lid.getX(), lid.getRight());
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.drawHorizontalLine (kModelPanelY + kModelPanelHeight - 1, lid.getX(), lid.getRight());

    // The screws sit 9 pixels in from both edges at each corner, so they follow the lid if its
    // size changes.
    for (const auto corner : { lid.getTopLeft() + juce::Point<float> (9.0f, 9.0f), lid.getTopRight() + juce::Point<float> (-9.0f, 9.0f),
                               lid.getBottomLeft() + juce::Point<float> (9.0f, -9.0f), lid.getBottomRight() + juce::Point<float> (-9.0f, -9.0f) })
        paintScrew (g, corner);

    const auto x = kModelPanelX;
    drawLabel (g, "MODEL PANEL", heading (12.0f), style.accent, { x, kModelPanelY + 16, kModelPanelWidth, 16 }, juce::Justification::centred);
    drawLabel (g, utf8 ("NOISE  \u00B7  HI PASS  \u00B7  FINE TUNE  \u00B7  AGE"), label (8.5f), style.textDim,
               { x, kModelPanelY + 38, kModelPanelWidth, 12 }, juce::Justification::centred);

    // A finger grip and the hint.
    const auto grip = juce::Rectangle<float> (60.0f, 8.0f).withCentre ({ lid.getCentreX(), lid.getY() + 62.0f });
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.fillRoundedRectangle (grip, 4.0f);
    g.setColour (juce::Colours::white.withAlpha (0.08f));
    g.drawHorizontalLine (juce::roundToInt (grip.getBottom()), grip.getX() + 3.0f, grip.getRight() - 3.0f);
    drawLabel (g, "PUSH TO OPEN", label (7.5f), style.text.withAlpha (0.7f), { x, kModelPanelY + 70, kModelPanelWidth, 10 },
               juce::Justification::centred);
}

// Makes the window see-through so that a wheel placed behind the skin can show. Writing the pixels
// directly replaces them, alpha included; painting a transparent colour through Graphics would
// blend and leave the bezel in place.
void SkinPainter::cutWheelWindow (juce::Image& image) const
{
    // Clear in the middle, shading to black over the top and bottom rows like a drum
    // turning away.
    constexpr int kShadeRows = 30;
    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
    for (int y = kWindowTop; y <= kWindowBottom; ++y)
    {
        // The distance to the nearer end, 0 on the first and last row, so the shade is the same at
        // the top and the bottom.
        const auto edge = juce::jmin (y - kWindowTop, kWindowBottom - y);
        const auto depth = juce::jmax (0.0f, 1.0f - static_cast<float> (edge) / static_cast<float> (kShadeRows));
        // The power makes the shade fall off quickly. An edge of 0 gives alpha 245; an edge of 15
        // gives depth 0.5 and alpha 81; from 30 rows inwards depth is held at 0 and the pixel is
        // fully clear.
        const auto alpha = static_cast<juce::uint8> (juce::roundToInt (245.0f * std::pow (depth, 1.6f)));
        for (int x = kWindowLeft; x <= kWindowRight; ++x)
            pixels.setPixelColour (x, y, juce::Colour::fromRGBA (0, 0, 0, alpha));
    }
}

//==============================================================================
juce::Image SkinPainter::panLabels() const
{
    auto image = newImage (kPanelWidth, kPanelHeight);
    juce::Graphics g (image);
    // Keeps all drawing inside the labels' rectangle; everything outside stays transparent. The +
    // 1 is there because the right and bottom constants are the last pixels inside.
    g.reduceClipRegion (kPanLabelsLeft, kPanLabelsTop, kPanLabelsRight - kPanLabelsLeft + 1, kPanLabelsBottom - kPanLabelsTop + 1);

    const auto font = label (8.0f);
    const char* panModes[] = { "MONO", "STEREO", "BINAURAL" };
    for (int k = 0; k < 3; ++k)
    {
        // 8.5 is half of the 17 pixel small cap, so y is the middle of the cap at each step. The x
        // positions 444 and 451 below are fixed and do not follow the rail if it moves sideways.
        const auto y = static_cast<float> (kPanModeRail.y + kSmallStepOffsets[(size_t) k]) + 8.5f;
        g.setColour (style.scale);
        g.fillRect (juce::Rectangle<float> (444.0f, y - 0.5f, 4.0f, 1.0f));
        drawLabel (g, panModes[k], font, style.text, rowAt (451, 90, y, 10), juce::Justification::centredLeft);
    }

    // Spread: full at the top, none at the bottom.
    const auto spreadX = kSpreadRail.x + 18;
    // The cap's middle at the top stop, with the cap starting 3 pixels above the rail. The lower
    // stop is 40 pixels further down: its tick starts at top + 39.5, half a pixel above the row
    // that centres its label.
    const auto top = static_cast<float> (kSpreadRail.y - 3) + 8.5f;
    g.setColour (style.scale);
    g.fillRect (juce::Rectangle<float> (static_cast<float> (spreadX), top - 0.5f, 5.0f, 1.0f));
    g.fillRect (juce::Rectangle<float> (static_cast<float> (spreadX), top + 39.5f, 5.0f, 1.0f));
    drawLabel (g, "WIDE", label (7.0f), style.textDim, rowAt (spreadX + 7, 40, top, 9), juce::Justification::centredLeft);
    drawLabel (g, "NARROW", label (7.0f), style.textDim, rowAt (spreadX + 7, 40, top + 40.0f, 9), juce::Justification::centredLeft);
    drawLabel (g, "SPREAD", label (8.5f), style.accent, rowAt (spreadX + 7, 45, top + 20.0f, 11), juce::Justification::centredLeft);
    return image;
}

// Paints the opened model panel as an image of its own. The rail and knob positions used here
// count from this panel's top left corner, not from that of the whole skin.
juce::Image SkinPainter::modelOpen() const
{
    auto image = newImage (kModelPanelWidth, kModelPanelHeight);
    juce::Graphics g (image);
    const auto area = image.getBounds().toFloat();

    g.setGradientFill (juce::ColourGradient::vertical (style.inset.brighter (0.25f), 0.0f, style.inset, area.getBottom()));
    g.fillAll();
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.drawRect (area, 1.0f);
    g.setColour (style.accent.withAlpha (0.35f));
    g.drawHorizontalLine (1, 1.0f, area.getRight() - 1.0f);

    const auto font = label (7.5f);
    const auto headingFont = label (8.0f);

    // Noise floor: on up, off down.
    drawLabel (g, "ON", font, style.text, rowAt (14, 28, static_cast<float> (kNoiseFloorRail.y) + 5.5f, 10), juce::Justification::centredRight);
    drawLabel (g, "OFF", font, style.text, rowAt (14, 28, static_cast<float> (kNoiseFloorRail.y) + 25.5f, 10), juce::Justification::centredRight);
    drawLabel (g, "NOISE", headingFont, style.accent, { kNoiseFloorRail.x + 6 - 30, 68, 60, 11 }, juce::Justification::centred);

    // The output high-pass: three corners, top to bottom.
    const char* corners[] = { "90 Hz", "50 Hz", "7.8 Hz" };
    // The three stops are 20 pixels apart, so the names are centred 5.5, 25.5 and 45.5 pixels
    // below the rail's top.
    for (int k = 0; k < 3; ++k)
        drawLabel (g, corners[k], font, style.text, rowAt (kHighPassRail.x + 19, 36, static_cast<float> (kHighPassRail.y - 3 + 20 * k) + 8.5f, 10),
                   juce::Justification::centredLeft);
    drawLabel (g, "HI PASS", headingFont, style.accent, { kHighPassRail.x + 6 - 30, 68, 60, 11 }, juce::Justification::centred);

    // Knob scales: ticks from -135 to +135 degrees.
    for (const auto& [centre, name] : { std::pair { kTuneCentre, "FINE TUNE" }, std::pair { kAgeCentre, "AGE" } })
    {
        const juce::Point<float> c (static_cast<float> (centre.x), static_cast<float> (centre.y));
        // The ticks begin 2 pixels outside the knob, so they move outwards with a larger knobSize.
        const auto radius = static_cast<float> (style.knobSize) * 0.5f + 2.0f;
        for (int k = 0; k <= 10; ++k)
        {
            // JUCE measures this angle clockwise from straight up. Steps of 27 degrees take k 0 to
            // -135, k 5 to 0 at the top and k 10 to +135; those three are the long ticks.
            const auto angle = juce::degreesToRadians (-135.0f + 27.0f * static_cast<float> (k));
            const auto major = k == 0 || k == 5 || k == 10;
            const auto inner = c.getPointOnCircumference (radius, angle);
            const auto outer = c.getPointOnCircumference (radius + (major ? 4.0f : 2.5f), angle);
            g.setColour (style.scale.withAlpha (major ? 0.95f : 0.6f));
            g.drawLine ({ inner, outer }, major ? 1.2f : 0.9f);
        }
        drawLabel (g, name, headingFont, style.accent, { centre.x - 32, 72, 64, 11 }, juce::Justification::centred);
    }
    drawLabel (g, "-", font, style.text, { kTuneCentre.x - 36, 60, 10, 10 }, juce::Justification::centred);
    drawLabel (g, "+", font, style.text, { kTuneCentre.x + 26, 60, 10, 10 }, juce::Justification::centred);
    return image;
}

//==============================================================================
juce::Image SkinPainter::faderCap() const
{
    const auto width = style.faderCapWidth, height = style.faderCapHeight;
    auto image = newImage (width, height);
    juce::Graphics g (image);
    const auto body = image.getBounds().toFloat().reduced (0.5f);

    auto shading = juce::ColourGradient::horizontal (style.capDark, body.getX(), style.capDark, body.getRight());
    // With both ends dark, this light stop a little left of the middle makes the cap look rounded.
    shading.addColour (0.35, style.capLight);
    g.setGradientFill (shading);
    g.fillRoundedRectangle (body, 2.5f);

    // Grip ridges above and below the index line.
    for (int y = 6; y < height - 5; y += 4)
    {
        if (std::abs (y - height / 2) < 8)
            continue;
        g.setColour (juce::Colours::black.withAlpha (0.45f));
        g.fillRect (2, y, width - 4, 1);
        g.setColour (juce::Colours::white.withAlpha (0.14f));
        g.fillRect (2, y + 1, width - 4, 1);
    }

    g.setColour (style.capIndex);
    g.fillRect (1, height / 2 - 1, width - 2, 2);
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    g.drawRoundedRectangle (body, 2.5f, 1.0f);
    return image;
}

// The fixed 70 pixel width is also built into the label positions in paintSwitchLabels.
juce::Image SkinPainter::switchCap() const
{
    auto image = newImage (70, 21);
    juce::Graphics g (image);
    const auto body = image.getBounds().toFloat().reduced (0.5f);

    g.setGradientFill (juce::ColourGradient::vertical (style.capLight, body.getY(), style.capDark, body.getBottom()));
    g.fillRoundedRectangle (body, 3.0f);
    // The ridges run from x 23 to 44. The index line on columns 34 and 35, the exact middle of 70,
    // is painted afterwards and covers the ridge at 35 for the length of that ridge.
    for (int x = 23; x <= 46; x += 3)
    {
        g.setColour (juce::Colours::black.withAlpha (0.45f));
        g.fillRect (x, 4, 1, 13);
        g.setColour (juce::Colours::white.withAlpha (0.15f));
        g.fillRect (x + 1, 4, 1, 13);
    }
    g.setColour (style.capIndex);
    g.fillRect (34, 2, 2, 17);
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    g.drawRoundedRectangle (body, 3.0f, 1.0f);
    return image;
}

// The index line runs across the slider's travel: upright for a horizontal rail, flat for a
// vertical one. Either way it is centred on 8.5, the middle of the 17 pixel cap, which the label
// rows count on.
juce::Image SkinPainter::smallCap (bool horizontal) const
{
    auto image = newImage (17, 17);
    juce::Graphics g (image);
    const auto body = image.getBounds().toFloat().reduced (0.5f);

    g.setGradientFill (juce::ColourGradient (style.capLight, body.getTopLeft(), style.capDark, body.getBottomRight(), false));
    g.fillRoundedRectangle (body, 2.5f);
    g.setColour (style.capIndex);
    if (horizontal)
        g.fillRect (7.5f, 2.0f, 2.0f, 13.0f);
    else
        g.fillRect (2.0f, 7.5f, 13.0f, 2.0f);
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    g.drawRoundedRectangle (body, 2.5f, 1.0f);
    return image;
}

// Draws the knob from the outside in: skirt, top, pointer. The pointer stands upright, matching
// the middle tick of the scales in modelOpen().
juce::Image SkinPainter::knob() const
{
    const auto size = style.knobSize;
    auto image = newImage (size, size);
    juce::Graphics g (image);
    const auto bounds = image.getBounds().toFloat();
    const auto centre = bounds.getCentre();
    const auto outer = bounds.reduced (0.5f);

    // The knurled skirt.
    g.setGradientFill (juce::ColourGradient (style.knobLight, outer.getTopLeft(), style.knobDark, outer.getBottomRight(), false));
    g.fillEllipse (outer);
    const auto skirtRadius = outer.getWidth() * 0.5f;
    // 48 notches give one every 7.5 degrees, each reaching 4 pixels inwards from the rim.
    for (int k = 0; k < 48; ++k)
    {
        const auto angle = juce::MathConstants<float>::twoPi * static_cast<float> (k) / 48.0f;
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        g.drawLine ({ centre.getPointOnCircumference (skirtRadius - 4.0f, angle), centre.getPointOnCircumference (skirtRadius, angle) }, 0.8f);
    }
    g.setColour (juce::Colours::black.withAlpha (0.75f));
    g.drawEllipse (outer, 1.0f);

    // The top with a soft highlight.
    const auto top = bounds.reduced (static_cast<float> (size) * 0.14f);
    // The last argument makes this gradient radial. Its centre lies up and to the left of the
    // middle, the side the skirt is lit from as well.
    g.setGradientFill (juce::ColourGradient (style.knobLight.brighter (0.2f), top.getX() + top.getWidth() * 0.3f, top.getY() + top.getHeight() * 0.25f,
                                             style.knobDark, top.getRight(), top.getBottom(), true));
    g.fillEllipse (top);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.drawEllipse (top, 1.0f);

    // The pointer, upright at the middle of the travel.
    g.setColour (style.knobIndex);
    // The pointer ends short of the centre by 12 percent of the size; for a size of 40 it runs
    // from y 1.5 to 15.2.
    g.drawLine (centre.x, 1.5f, centre.x, centre.y - static_cast<float> (size) * 0.12f, 2.6f);
    return image;
}

// Draws the drum that shows through the opening made by cutWheelWindow. It carries no shading at
// its top and bottom, because the window's pixels supply that.
juce::Image SkinPainter::wheel() const
{
    auto image = newImage (77, 207);
    juce::Graphics g (image);
    const auto bounds = image.getBounds().toFloat();

    // A rubber drum: dark at its sides, lit along its middle.
    juce::ColourGradient drum (style.wheelDark, 0.0f, 0.0f, style.wheelDark, bounds.getRight(), 0.0f, false);
    drum.addColour (0.45, style.wheelLight);
    g.setGradientFill (drum);
    g.fillRect (bounds);

    // A groove every 5 rows, from 2 to 202, each dark with a light row beneath. The index band is
    // painted later and almost hides the groove at row 102.
    for (int y = 2; y < 207; y += 5)
    {
        g.setColour (juce::Colours::black.withAlpha (0.55f));
        g.fillRect (3, y, 71, 1);
        g.setColour (juce::Colours::white.withAlpha (0.10f));
        g.fillRect (3, y + 1, 71, 1);
    }

    // The index band, seen through the window at every position.
    g.setColour (style.wheelIndex.withAlpha (0.9f));
    g.fillRect (3, 101, 71, 4);

    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.fillRect (0, 0, 2, 207);
    g.fillRect (75, 0, 2, 207);
    return image;
}

//==============================================================================
void SkinPainter::paintSlot (juce::Graphics& g, juce::Rectangle<float> area) const
{
    const auto corner = juce::jmin (area.getWidth(), area.getHeight()) * 0.5f;
    g.setColour (style.slot);
    g.fillRoundedRectangle (area, corner);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.drawRoundedRectangle (area.reduced (0.5f), corner, 1.0f);
    g.setColour (juce::Colours::white.withAlpha (0.16f));
    g.drawRoundedRectangle (area.reduced (0.5f).translated (0.0f, 0.6f), corner, 0.5f);
}

// The 8 pixel slot is centred in a 12 pixel image, so its middle lies at x 6, the offset that
// paintFaderScales adds to centre a name over a fader.
juce::Image SkinPainter::faderRail() const
{
    auto image = newImage (12, 216);
    juce::Graphics g (image);
    paintSlot (g, { 2.0f, 0.0f, 8.0f, 216.0f });
    return image;
}

juce::Image SkinPainter::resonanceRail() const
{
    // A short slot between the switch's two stops.
    auto image = newImage (12, 216);
    juce::Graphics g (image);
    paintSlot (g, { 2.0f, 36.0f, 8.0f, 146.0f });
    return image;
}

// Width is the slot's full length and detents the number of dots marking its stops; zero draws
// none. The dots do not adapt to the width: three of them reach x 49, so a shorter image would cut
// off the last one.
juce::Image SkinPainter::horizontalRail (int width, int detents) const
{
    auto image = newImage (width, 12);
    juce::Graphics g (image);
    paintSlot (g, { 0.0f, 2.0f, static_cast<float> (width), 8.0f });
    for (int k = 0; k < detents; ++k)
    {
        // The first stop is 5.5 pixels in and the others follow every 21, the spacing that the key
        // track labels in paintSwitchLabels repeat.
        const auto x = 5.5f + 21.0f * static_cast<float> (k);
        g.setColour (style.scale.withAlpha (0.5f));
        g.fillEllipse (juce::Rectangle<float> (3.0f, 3.0f).withCentre ({ x, 6.0f }));
    }
    return image;
}

// The 47 pixel slot has room for three stops 20 pixels apart, at 5.5, 25.5 and 45.5, which are the
// offsets modelOpen() uses for its high-pass names.
juce::Image SkinPainter::smallVerticalRail() const
{
    auto image = newImage (12, 47);
    juce::Graphics g (image);
    paintSlot (g, { 2.0f, 0.0f, 8.0f, 47.0f });
    return image;
}
}
