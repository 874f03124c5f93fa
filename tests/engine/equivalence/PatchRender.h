#pragma once

#include "OfflineRenderer.h"
#include "VoiceSettings.h"

#include <ostream>
#include <string>
#include <vector>

namespace jq04::test
{

/** A patch played by one voice for a while: the settings, the notes, and whether its filter
    oscillates by itself (then only its pitch and level are expected to match between builds). */
struct Patch
{
    std::string name;
    VoiceSettings settings;
    std::vector<NoteEvent> notes;
    double seconds = 1.0;
    double pitchBend = 0.0;
    bool selfOscillating = false;
};

constexpr double kPatchRate = 48000.0;

inline void PrintTo (const Patch& patch, std::ostream* os)
{
    *os << patch.name;
}

/** Renders the patch at kPatchRate with this build's engine. */
std::vector<float> renderPatch (const Patch& patch);

} // namespace jq04::test

namespace jq04::reference
{

/** The same render by a copy of the engine built with every approximation sent to the math
    library, linked as a shared library whose only visible symbol is this function. */
__attribute__ ((visibility ("default"))) std::vector<float> renderPatch (const test::Patch& patch);

} // namespace jq04::reference
