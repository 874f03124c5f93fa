#pragma once

#include "PatchRender.h"

namespace jq04::test
{

/** Renders the patch with this build and with the reference build and checks, with GoogleTest
    expectations, that they sound the same: samples within -90 dB of the signal's RMS, or, for a
    self-oscillating filter whose phase may wander, pitch within 0.1 cent and level within 0.1 dB. */
void expectSameSound (const Patch& patch);

/** The effective Mark II resonance from which the filter oscillates by itself (a little below
    1, where its loop gain passes unity). */
constexpr double kSelfOscillationResonance = 0.97;

/** Whether the settings put the Mark II filter at or above kSelfOscillationResonance. */
bool selfOscillates (const VoiceSettings& settings);

} // namespace jq04::test
