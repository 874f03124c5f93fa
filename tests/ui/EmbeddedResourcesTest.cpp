// The embedded resources: the index finds every resource by name and nothing else, the
// images decode at the sizes the panel layout is built on, with the transparency it
// relies on, and the fonts and the logo load.
#include <gtest/gtest.h>

#include "EmbeddedResources.h"
#include "SkinImage.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
// One row of expectations: the name to look up in the index and the decoded size in pixels.
struct ImageCase
{
    const char* name;
    int width, height;
};

// Shared by the index test and the PNG format test, so a new row is covered by both. The two
// models are not symmetrical: their CAP_V and KNOB sizes differ, and RAIL_V_RESO is listed for MKI
// only, which other tests rely on by expecting the MKII name to miss.
constexpr ImageCase kImages[] = {
    { "SKIN_MKI_png", 1314, 562 }, { "SKIN_MKII_png", 1314, 562 },
    { "MODEL_OPEN_MKI_png", 296, 86 }, { "MODEL_OPEN_MKII_png", 296, 86 },
    { "MKI_PAN_LABELS_png", 1314, 562 }, { "MKII_PAN_LABELS_png", 1314, 562 },
    { "MKI_CAP_H_png", 70, 21 }, { "MKII_CAP_H_png", 70, 21 },
    { "MKI_CAP_V_png", 20, 94 }, { "MKII_CAP_V_png", 17, 90 },
    { "MKI_CAP_SMALL_H_png", 17, 17 }, { "MKII_CAP_SMALL_H_png", 17, 17 },
    { "MKI_CAP_SMALL_V_png", 17, 17 }, { "MKII_CAP_SMALL_V_png", 17, 17 },
    { "MKI_KNOB_png", 54, 54 }, { "MKII_KNOB_png", 57, 57 },
    { "MKI_MODWHEEL_png", 77, 207 }, { "MKII_MODWHEEL_png", 77, 207 },
    { "MKI_RAIL_H_png", 82, 12 }, { "MKII_RAIL_H_png", 82, 12 },
    { "MKI_RAIL_SMALL_H_png", 30, 12 }, { "MKII_RAIL_SMALL_H_png", 30, 12 },
    { "MKI_RAIL_SMALL_H3_png", 51, 12 }, { "MKII_RAIL_SMALL_H3_png", 51, 12 },
    { "MKI_RAIL_SMALL_V_png", 12, 47 }, { "MKII_RAIL_SMALL_V_png", 12, 47 },
    { "MKI_RAIL_V_png", 12, 216 }, { "MKII_RAIL_V_png", 12, 216 },
    { "MKI_RAIL_V_RESO_png", 12, 216 },
};

struct DirectResource
{
    const char* name;
    const char* data;
    int size;
};

// The order matters. The font test pairs entries 0 to 5 with its family names by position, and the
// logo test takes entry 6, so inserting or moving a row means changing both.
const DirectResource kDirect[] = {
    { "Archivo_Medium_ttf", BinaryData::Archivo_Medium_ttf, BinaryData::Archivo_Medium_ttfSize },
    { "Archivo_SemiBold112_ttf", BinaryData::Archivo_SemiBold112_ttf, BinaryData::Archivo_SemiBold112_ttfSize },
    { "Archivo_ExtraBold125_ttf", BinaryData::Archivo_ExtraBold125_ttf, BinaryData::Archivo_ExtraBold125_ttfSize },
    { "IBMPlexMono_Regular_ttf", BinaryData::IBMPlexMono_Regular_ttf, BinaryData::IBMPlexMono_Regular_ttfSize },
    { "IBMPlexMono_SemiBold_ttf", BinaryData::IBMPlexMono_SemiBold_ttf, BinaryData::IBMPlexMono_SemiBold_ttfSize },
    { "IBMPlexMono_Bold_ttf", BinaryData::IBMPlexMono_Bold_ttf, BinaryData::IBMPlexMono_Bold_ttfSize },
    { "ZORVEL_glifo_svg", BinaryData::ZORVEL_glifo_svg, BinaryData::ZORVEL_glifo_svgSize },
};

// Gives an invalid image both when the name is not found and when the bytes cannot be decoded, so
// a caller that needs to tell these apart must do the lookup itself.
juce::Image decode (const char* name)
{
    int size = 0;
    const auto* data = BinaryData::findEmbeddedResource (name, size);
    return data != nullptr ? juce::ImageFileFormat::loadFrom (data, static_cast<size_t> (size)) : juce::Image();
}

juce::uint8 alphaAt (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y).getAlpha();
}
}

//==============================================================================
TEST (EmbeddedResourceIndex, FindsEveryResourceWithItsSize)
{
    for (const auto& image : kImages)
    {
        // Starts at -1 so that a lookup which found the data but never wrote the size would fail
        // the check below.
        int size = -1;
        const auto* data = BinaryData::findEmbeddedResource (image.name, size);
        ASSERT_NE (data, nullptr) << image.name;
        EXPECT_GT (size, 100) << image.name;
        // Every PNG file starts with these four bytes. The length is passed because the data is
        // binary, not terminated text.
        EXPECT_EQ (juce::String (data, 4), juce::String ("\x89PNG")) << image.name;
    }

    for (const auto& resource : kDirect)
    {
        int size = -1;
        // Compares addresses, not contents: the index has to hand out the embedded array itself.
        EXPECT_EQ (BinaryData::findEmbeddedResource (resource.name, size), resource.data) << resource.name;
        EXPECT_EQ (size, resource.size) << resource.name;
    }
}

TEST (EmbeddedResourceIndex, MissesGiveNullAndSizeZero)
{
    // Near misses, each wrong in one way: no suffix, lower case, a dot where the underscore
    // belongs, a picture that only MKI has, the two parts swapped, and one character too many. A
    // null name has to miss as well.
    for (const char* name : { static_cast<const char*> (nullptr), "", "MKI_CAP_H", "mki_cap_h_png", "MKI_CAP_H.png",
                              "MKII_RAIL_V_RESO_png", "MKI_SKIN_png", "SKIN_MKI_png_" })
    {
        // Any nonzero start will do; it proves that a miss writes the zero instead of leaving the
        // caller's value alone.
        int size = 12345;
        EXPECT_EQ (BinaryData::findEmbeddedResource (name, size), nullptr) << (name != nullptr ? name : "(null)");
        EXPECT_EQ (size, 0);
    }
}

TEST (EmbeddedResourceIndex, LooksUpByHashAlone)
{
    // "_p" and "`Q" add the same to a 31-based hash (0x5F * 31 + 0x70 == 0x60 * 31 + 0x51),
    // so this other text finds the same resource: the name itself is never compared.
    int size = 0, sameHashSize = 0;
    const auto* data = BinaryData::findEmbeddedResource ("MKI_CAP_H_png", size);
    // The swapped pair sits at the same place in both names and adds 3057 either way (95 * 31 +
    // 112 and 96 * 31 + 81), so the equal characters after it keep the hashes equal. Adding a name
    // comparison to the lookup would make this expectation fail.
    EXPECT_EQ (BinaryData::findEmbeddedResource ("MKI_CAP_H`Qng", sameHashSize), data);
    EXPECT_EQ (sameHashSize, size);
}

TEST (EmbeddedResourceIndex, BytesFromTheUpperHalfCountAsNegative)
{
    // 0xC3 0xA9 ("é" in UTF-8) hashes as -61 and -87; the unsigned reading would add
    // 195 and 169. No resource has such a name, so both must miss without harm.
    int size = 7;
    // The second hex escape ends at the underscore, which is not a hex digit, so exactly two bytes
    // stand between "MK" and "_png".
    EXPECT_EQ (BinaryData::findEmbeddedResource ("SKIN_MK\xc3\xa9_png", size), nullptr);
    EXPECT_EQ (size, 0);
}

//==============================================================================
TEST (SkinImages, EveryImageIsAnRgbaPngOfItsSize)
{
    for (const auto& expected : kImages)
    {
        int size = 0;
        // Read as unsigned bytes, so that header values compare as plain numbers whatever the sign
        // of char.
        const auto* data = reinterpret_cast<const juce::uint8*> (BinaryData::findEmbeddedResource (expected.name, size));
        ASSERT_NE (data, nullptr) << expected.name;
        // The signature takes 8 bytes and the whole IHDR chunk 25 (length 4, type 4, fields 13,
        // checksum 4), 33 together. Having more than that keeps the fixed offsets below inside the
        // data.
        ASSERT_GT (size, 33);

        // The IHDR chunk: bit depth 8, colour type 6 (RGB with alpha), not interlaced.
        EXPECT_EQ (data[24], 8) << expected.name;
        // The IHDR fields start at byte 16: width and height take 4 bytes each, so the depth is at
        // 24, the colour type at 25 and the interlace flag at 28.
        EXPECT_EQ (data[25], 6) << expected.name;
        EXPECT_EQ (data[28], 0) << expected.name;

        // The header checks read the raw file; this one goes through the decoder, so the size is
        // confirmed on the picture a control would get.
        const auto image = decode (expected.name);
        ASSERT_TRUE (image.isValid()) << expected.name;
        EXPECT_EQ (image.getWidth(), expected.width) << expected.name;
        EXPECT_EQ (image.getHeight(), expected.height) << expected.name;
    }
}

TEST (SkinImages, SkinIsOpaqueExceptTheWheelWindow)
{
    for (const auto* name : { "SKIN_MKI_png", "SKIN_MKII_png" })
    {
        const auto skin = decode (name);
        // The right and bottom edges are exclusive: 84 + 76 = 160 is the first column outside, 147
        // + 107 = 254 the first row.
        const juce::Rectangle<int> window (84, 147, 76, 107);  // x 84..159, y 147..253

        // Counted first and checked once, so a bad skin gives one failure with a total instead of
        // one for each of its 738,468 pixels.
        int translucentOutside = 0;
        for (int y = 0; y < skin.getHeight(); ++y)
            for (int x = 0; x < skin.getWidth(); ++x)
                if (! window.contains (x, y) && alphaAt (skin, x, y) != 255)
                    ++translucentOutside;
        EXPECT_EQ (translucentOutside, 0) << name;

        // Checks three rows in every column of the window: the middle must let through whatever is
        // drawn beneath, while the top and bottom rows must be nearly solid.
        for (int x = window.getX(); x < window.getRight(); ++x)
        {
            EXPECT_EQ (alphaAt (skin, x, 200), 0) << name << " middle, x " << x;
            EXPECT_GT (alphaAt (skin, x, 147), 200) << name << " top, x " << x;
            EXPECT_GT (alphaAt (skin, x, 253), 200) << name << " bottom, x " << x;
        }

        // Black shading that thins toward the middle.
        const auto top = skin.getPixelAt (120, 147);
        // Brightness comes from the strongest colour channel and ignores alpha. Below 0.05 means
        // that channel is at most 12 of 255.
        EXPECT_LT (top.getBrightness(), 0.05f) << name;
        // Rows 150 and 160 lie 3 and 13 below the top edge; rows 250 and 240 lie 3 and 13 above
        // the bottom one, so the same fade is checked from both ends.
        EXPECT_GT (alphaAt (skin, 120, 150), alphaAt (skin, 120, 160)) << name;
        EXPECT_GT (alphaAt (skin, 120, 250), alphaAt (skin, 120, 240)) << name;
        for (int y = 180; y <= 220; ++y)
            EXPECT_EQ (alphaAt (skin, 120, y), 0) << name << " y " << y;
    }
}

TEST (SkinImages, PanLabelsDrawOnlyInsideTheirArea)
{
    for (const auto* name : { "MKI_PAN_LABELS_png", "MKII_PAN_LABELS_png" })
    {
        const auto overlay = decode (name);
        // The overlay is as large as the skin, so these are also panel coordinates and it can be
        // drawn at the panel's origin without an offset.
        const juce::Rectangle<int> labels (443, 387, 173, 52);  // x 443..615, y 387..438

        int inside = 0, outside = 0;
        for (int y = 0; y < overlay.getHeight(); ++y)
            for (int x = 0; x < overlay.getWidth(); ++x)
                if (alphaAt (overlay, x, y) != 0)
                    ++(labels.contains (x, y) ? inside : outside);

        EXPECT_EQ (outside, 0) << name;
        // Without this an entirely blank overlay would pass, since it has nothing outside the area
        // either.
        EXPECT_GT (inside, 200) << name;
    }
}

TEST (SkinImages, OpenModelPanelsAreOpaque)
{
    for (const auto* name : { "MODEL_OPEN_MKI_png", "MODEL_OPEN_MKII_png" })
    {
        const auto panel = decode (name);
        // A single pixel below 255 counts, since it would let the picture under the open panel
        // show through.
        int translucent = 0;
        for (int y = 0; y < panel.getHeight(); ++y)
            for (int x = 0; x < panel.getWidth(); ++x)
                if (alphaAt (panel, x, y) != 255)
                    ++translucent;
        EXPECT_EQ (translucent, 0) << name;
    }
}

TEST (SkinImages, TheModelsDifferInColour)
{
    // Sample the panel well away from labels and controls: the two skins must not be
    // near-copies of each other.
    const auto mk1 = decode ("SKIN_MKI_png").getPixelAt (60, 350);
    const auto mk2 = decode ("SKIN_MKII_png").getPixelAt (60, 350);
    // Hue and saturation both run from 0 to 1, and their differences are added: hues 0.05 and 0.08
    // with saturations 0.3 and 0.4 give 0.13, which passes. Brightness is left out, so a lighter
    // or darker copy of the same colour does not count as different.
    EXPECT_GT (std::abs (mk1.getHue() - mk2.getHue()) + std::abs (mk1.getSaturation() - mk2.getSaturation()), 0.1f);
}

//==============================================================================
TEST (LoadSkinImage, FormsTheNameFromItsParts)
{
    // The parts are joined in the order given, with "_png" at the end: "SKIN" and "MKI" ask for
    // SKIN_MKI_png. Swapped, they ask for MKI_SKIN_png, which does not exist, so the result below
    // is an invalid image.
    const auto skin = loadSkinImage ("SKIN", "MKI");
    ASSERT_TRUE (skin.isValid());
    EXPECT_EQ (skin.getBounds(), juce::Rectangle<int> (0, 0, 1314, 562));

    const auto cap = loadSkinImage ("MKI", "CAP_H");
    EXPECT_EQ (cap.getBounds(), juce::Rectangle<int> (0, 0, 70, 21));

    EXPECT_FALSE (loadSkinImage ("MKI", "SKIN").isValid());
    EXPECT_FALSE (loadSkinImage ("MKII", "RAIL_V_RESO").isValid());
    EXPECT_TRUE (loadSkinImage ("MKI", "RAIL_V_RESO").isValid());
    EXPECT_TRUE (loadSkinImage ("MODEL_OPEN", "MKII").isValid());
}

TEST (LoadSkinImage, ReturnsTheCachedPictureAgain)
{
    const auto first = loadSkinImage ("SKIN", "MKII");
    const auto second = loadSkinImage ("SKIN", "MKII");
    // Needed before the comparison: two invalid images both have null pixel data and would compare
    // as equal.
    ASSERT_TRUE (first.isValid());
    EXPECT_EQ (first.getPixelData(), second.getPixelData());  // shared, not decoded twice
    // A different name must not get the picture that was cached last.
    EXPECT_NE (first.getPixelData(), loadSkinImage ("SKIN", "MKI").getPixelData());
}

//==============================================================================
TEST (EmbeddedFonts, EveryFaceLoads)
{
    // In the order of the first six kDirect rows. The wider Archivo cuts carry family names of
    // their own, while the three IBM Plex Mono weights share one. Only the start is compared, so a
    // style may follow the family in the face's name.
    const juce::String expectedFamilies[] = { "Archivo", "Archivo SemiExpanded", "Archivo Expanded",
                                              "IBM Plex Mono", "IBM Plex Mono", "IBM Plex Mono" };
    for (size_t i = 0; i < 6; ++i)
    {
        const auto& font = kDirect[i];
        auto face = juce::Typeface::createSystemTypefaceFor (font.data, static_cast<size_t> (font.size));
        ASSERT_NE (face, nullptr) << font.name;
        EXPECT_TRUE (face->getName().startsWith (expectedFamilies[i])) << font.name << ": " << face->getName();

        // The characters the preset bar draws beyond ASCII have outlines of their own, not
        // the face's missing-glyph box (what a private-use character gets).
        auto outlineOf = [&] (juce::juce_wchar character)
        {
            // Stays empty if the face returns no glyph at all; the path is then empty too and
            // fails the isEmpty check below.
            juce::Array<int> glyphs;
            juce::Array<float> offsets;
            face->getGlyphPositions (juce::String::charToString (character), glyphs, offsets);
            juce::Path outline;
            if (! glyphs.isEmpty())
                face->getOutlineForGlyph (glyphs[0], outline);
            return outline;
        };

        // Outlines are compared in their text form, which makes two glyphs with the same shape
        // equal even if their glyph numbers differ.
        const auto missing = outlineOf (0xE123).toString();
        for (const auto character : { juce::juce_wchar (0xB7), juce::juce_wchar (0x2026), juce::juce_wchar (0x2191),
                                      juce::juce_wchar (0x2193), juce::juce_wchar ('A') })
        {
            const auto outline = outlineOf (character);
            // Two separate failures are caught: a glyph with nothing to draw here, and the
            // missing-glyph shape in the next check. The "A" is an ordinary letter that any of
            // these faces should have.
            EXPECT_FALSE (outline.isEmpty()) << font.name << " U+" << juce::String::toHexString ((int) character);
            EXPECT_NE (outline.toString(), missing) << font.name << " U+" << juce::String::toHexString ((int) character);
        }
    }
}

TEST (EmbeddedLogo, IsAnSvgWithItsViewBox)
{
    const auto& logo = kDirect[6];
    // The length is passed explicitly, so the parser gets exactly the embedded bytes and no
    // terminator is needed.
    const auto text = juce::String::createStringFromData (logo.data, logo.size);
    const auto svg = juce::XmlDocument::parse (text);
    ASSERT_NE (svg, nullptr);
    EXPECT_TRUE (svg->hasTagName ("svg"));
    // Compared as text, so even a rewrite with equal numbers, such as 28.5030, would fail here.
    EXPECT_EQ (svg->getStringAttribute ("viewBox"), "0 0 28.503 48.755");

    const auto drawable = juce::Drawable::createFromSVG (*svg);
    ASSERT_NE (drawable, nullptr);
    const auto outline = drawable->getOutlineAsPath();
    EXPECT_FALSE (outline.isEmpty());
    // The last two viewBox numbers are its width and height. The drawn shape must fill them to
    // within 0.01, so the logo has no margin inside its box and can be scaled by these numbers
    // alone.
    EXPECT_NEAR (outline.getBounds().getWidth(), 28.503f, 0.01f);
    EXPECT_NEAR (outline.getBounds().getHeight(), 48.755f, 0.01f);
}
