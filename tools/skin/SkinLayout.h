#pragma once

#include <array>

// Where the synth panel's controls sit, in the coordinates of the 1314 by 562 panel (the
// model panel's own places in its coordinates). The skin generator paints the labels and
// scales around these places, which the editor's layout tables put the controls on.
namespace skin
{
constexpr int kPanelWidth = 1314;
constexpr int kPanelHeight = 562;

constexpr int kFaderRailTop = 108;
constexpr int kFaderCapTop = 101;  // the cap's top at the maximum
constexpr int kFaderTravel = 138;

enum class FaderScale
{
    tenths,     // 0 to 10
    semitones,  // -12, 0, +12
    feet,       // the five footages
    wave        // the five waveforms
};

struct FaderPlace
{
    const char* id;
    int x;  // the rail's left edge
    const char* label;
    FaderScale scale;
};

constexpr std::array<FaderPlace, 13> kFaders { {
    { "lfoSpeed", 234, "SPEED", FaderScale::tenths },
    { "glide", 334, "GLIDE", FaderScale::tenths },
    { "pitch", 399, "PITCH", FaderScale::semitones },
    { "feet", 463, "FEET", FaderScale::feet },
    { "wave", 529, "WAVE", FaderScale::wave },
    { "pwmSpeed", 601, "PWM", FaderScale::tenths },
    { "cutoff", 687, "CUTOFF", FaderScale::tenths },
    { "vcfEgDepth", 824, "EG DEPTH", FaderScale::tenths },
    { "vcaEgDepth", 911, "EG DEPTH", FaderScale::tenths },
    { "attack", 1007, "ATTACK", FaderScale::tenths },
    { "decay", 1072, "DECAY", FaderScale::tenths },
    { "sustain", 1138, "SUSTAIN", FaderScale::tenths },
    { "release", 1203, "RELEASE", FaderScale::tenths },
} };

constexpr int kResonanceX = 752;          // rail of the Mark I switch and the Mark II fader
constexpr int kResonanceHighCapY = 153;   // the Mark I switch's cap tops
constexpr int kResonanceLowCapY = 186;

struct SwitchPlace
{
    const char* id;
    int x, y;  // the rail's top-left
    const char* heading;
    const char* left;
    const char* right;
};

constexpr std::array<SwitchPlace, 6> kSwitches { {
    { "modDest", 80, 421, "MOD DEST", "VCO", "VCF" },
    { "lfoAudio", 199, 421, "LFO AUDIO", "OFF", "ON" },
    { "voiceMode", 310, 423, "VOICES", "MONO", "POLY" },
    { "filterMode", 715, 421, "MODEL", "MARK I", "MARK II" },
    { "vcaMode", 873, 421, "VCA MODE", "ENV", "GATE" },
    { "egLoop", 1065, 421, "EG LOOP", "OFF", "ON" },
} };

constexpr int kSwitchCapLeft = -4;   // the two-way cap's x at its left position, from the rail
constexpr int kSwitchCapStep = 22;   // and how far it moves to the right
constexpr int kSwitchCapTop = -2;

struct Place
{
    int x, y;
};

constexpr Place kGlideReleaseRail { 319, 347 };
constexpr Place kKeyTrackRail { 673, 347 };
constexpr Place kPanModeRail { 423, 389 };
constexpr Place kSpreadRail { 553, 389 };
constexpr Place kWheel { 84, 64 };
constexpr int kWheelTravel = 83;

// The skin's window onto the wheel, inclusive.
constexpr int kWindowLeft = 84, kWindowRight = 159, kWindowTop = 147, kWindowBottom = 253;

// Where the pan labels overlay may draw, inclusive.
constexpr int kPanLabelsLeft = 443, kPanLabelsRight = 615, kPanLabelsTop = 387, kPanLabelsBottom = 438;

// The closed model panel (the door) and the open one on top of it.
constexpr int kDoorX = 964, kDoorY = 469, kDoorWidth = 298, kDoorHeight = 93;
constexpr int kModelPanelX = 965, kModelPanelY = 473, kModelPanelWidth = 296, kModelPanelHeight = 86;

// In the model panel.
constexpr Place kNoiseFloorRail { 46, 10 };
constexpr Place kHighPassRail { 90, 10 };
constexpr Place kTuneCentre { 186, 34 };
constexpr Place kAgeCentre { 250, 34 };

constexpr std::array<int, 3> kSmallStepOffsets { -3, 17, 37 };
}
