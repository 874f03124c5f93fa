/*
 * Fills in the fixed look of each of the two models and returns it by value. The two functions
 * share nothing and set the same fields one by one, so a caller gets a complete, independent style
 * it may alter. A change to one model never reaches the other.
 */
#include "SkinStyle.h"

namespace skin
{
// Mark I: a navy panel with walnut cheeks, black plastic caps with white index lines.
SkinStyle SkinStyle::markI()
{
    // The plain bool and int fields have no default values, so each function has to assign them
    // all. A new field of that kind needs a line in both.
    SkinStyle s;
    // The same text that SkinPreview.cpp joins to its picture names.
    s.prefix = "MKI";
    s.modelName = "MARK I";
    s.accent = juce::Colour (0xFF8FA9E0);
    s.panelTop = juce::Colour (0xFF34405A);
    s.panelBottom = juce::Colour (0xFF222A3C);
    s.text = juce::Colour (0xFFECE7DA);
    s.textDim = juce::Colour (0xFFA7B0C4);
    s.scale = juce::Colour (0xFFC4CBDA);
    s.inset = juce::Colour (0xFF1B2130);
    s.woodCheeks = true;
    s.cheek = juce::Colour (0xFF6A4125);
    s.cheekDetail = juce::Colour (0xFF3F2412);
    s.capLight = juce::Colour (0xFF3A3B40);
    s.capDark = juce::Colour (0xFF111114);
    // One off-white serves the cap, knob and wheel index lines; change the three together to keep
    // them matched.
    s.capIndex = juce::Colour (0xFFF4F2EA);
    s.knobLight = juce::Colour (0xFF45464C);
    s.knobDark = juce::Colour (0xFF141417);
    s.knobIndex = juce::Colour (0xFFF4F2EA);
    s.wheelLight = juce::Colour (0xFF3C3D42);
    s.wheelDark = juce::Colour (0xFF0E0E10);
    s.wheelIndex = juce::Colour (0xFFF4F2EA);
    s.slot = juce::Colour (0xFF080A0F);
    s.faderCapWidth = 20;
    s.faderCapHeight = 94;
    s.knobSize = 54;
    return s;
}

// Mark II: a graphite panel with black anodised cheeks, aluminium caps with teal index lines.
SkinStyle SkinStyle::markII()
{
    SkinStyle s;
    s.prefix = "MKII";
    s.modelName = "MARK II";
    s.accent = juce::Colour (0xFF5CC8C0);
    s.panelTop = juce::Colour (0xFF303334);
    s.panelBottom = juce::Colour (0xFF191B1C);
    s.text = juce::Colour (0xFFDCE4E2);
    s.textDim = juce::Colour (0xFF8D9B99);
    s.scale = juce::Colour (0xFFAEBAB8);
    s.inset = juce::Colour (0xFF131516);
    s.woodCheeks = false;
    s.cheek = juce::Colour (0xFF0F1011);
    // Repeats the accent colour, as wheelIndex does below. Nothing links the three, so a new
    // accent must be entered in each place.
    s.cheekDetail = juce::Colour (0xFF5CC8C0);
    s.capLight = juce::Colour (0xFFDADFE1);
    s.capDark = juce::Colour (0xFF868C90);
    s.capIndex = juce::Colour (0xFF2FA39B);
    s.knobLight = juce::Colour (0xFFE0E4E6);
    s.knobDark = juce::Colour (0xFF7C8286);
    s.knobIndex = juce::Colour (0xFF1E8C85);
    s.wheelLight = juce::Colour (0xFF4A4E51);
    s.wheelDark = juce::Colour (0xFF151718);
    s.wheelIndex = juce::Colour (0xFF5CC8C0);
    s.slot = juce::Colour (0xFF060707);
    // The caps are narrower and shorter than Mark I's 20 by 94, while the knob is larger, 57
    // against 54.
    s.faderCapWidth = 17;
    s.faderCapHeight = 90;
    s.knobSize = 57;
    return s;
}
}
