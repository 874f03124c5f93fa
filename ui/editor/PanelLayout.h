#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

/** The synth panel's fixed geometry: where every rail sits, in the coordinates of the
    editor's panel area (the model panel's places in its own coordinates). The controls'
    bounds follow from these places and from the sizes of the skin images. */

/** One picture of a skin layer list, drawn unscaled with its top-left at (x, y). */
struct SkinLayer
{
    juce::Image image;
    int x = 0;
    int y = 0;
};

/** A fader: its parameter and its rail's left edge (every fader rail's top is kFaderRailY). */
struct FaderLayout
{
    const char* id;
    int x;
};

/** A two-way switch: its parameter and its rail's top-left corner. */
struct SwitchLayout
{
    const char* id;
    int x;
    int y;
};

/** A small two-way switch whose two cap positions carry the given normalised values. */
struct SmallSwitchLayout
{
    const char* id;
    int x;
    int y;
    float leftValue;
    float rightValue;
};

inline constexpr std::array<FaderLayout, 13> kFaderLayout { {
    { "lfoSpeed", 234 },
    { "glide", 334 },
    { "pitch", 399 },
    { "feet", 463 },
    { "wave", 529 },
    { "pwmSpeed", 601 },
    { "cutoff", 687 },
    { "vcfEgDepth", 824 },
    { "vcaEgDepth", 911 },
    { "attack", 1007 },
    { "decay", 1072 },
    { "sustain", 1138 },
    { "release", 1203 },
} };

inline constexpr std::array<SwitchLayout, 6> kSwitchLayout { {
    { "modDest", 80, 421 },
    { "lfoAudio", 199, 421 },
    { "voiceMode", 310, 423 },
    { "filterMode", 715, 421 },
    { "vcaMode", 873, 421 },
    { "egLoop", 1065, 421 },
} };

// The left cap position means on.
inline constexpr std::array<SmallSwitchLayout, 1> kGlideReleaseLayout { {
    { "glideRelease", 319, 347, 1.0f, 0.0f },
} };

/** The cap's y offsets from a small vertical rail's top at the three positions of a
    three-way vertical switch, top to bottom. */
inline constexpr std::array<int, 3> kSwitchStepOffsets { -3, 17, 37 };

namespace panel
{
inline constexpr int kFaderRailY = 108;
inline constexpr int kFaderCapOffsetMkI = -6;  // the Mark I cap is 20 wide on a 12-pixel rail
inline constexpr int kFaderCapOffsetMkII = -3; // the Mark II cap is 17 wide

// The Mark I resonance switch and the Mark II resonance fader share one rail.
inline constexpr juce::Point<int> kResonanceRail { 752, 108 };
inline constexpr int kResonanceLowY = 186;
inline constexpr int kResonanceHighY = 153;

inline constexpr juce::Point<int> kKeyTrackRail { 673, 347 };
inline constexpr juce::Point<int> kPanModeRail { 423, 389 };
inline constexpr juce::Point<int> kSpreadRail { 553, 389 };
inline constexpr juce::Point<int> kWheelOrigin { 84, 64 };

// Inside the model panel.
inline constexpr juce::Point<int> kNoiseFloorRail { 46, 10 };
inline constexpr juce::Point<int> kHighPassRail { 90, 10 };
inline constexpr juce::Point<float> kTuneKnobCentre { 186.0f, 34.0f };
inline constexpr juce::Point<float> kAgeKnobCentre { 250.0f, 34.0f };

inline const juce::Rectangle<int> kModelDoorBounds { 964, 469, 298, 93 };
inline const juce::Rectangle<int> kModelPanelBounds { 965, 473, 296, 86 };
} // namespace panel
