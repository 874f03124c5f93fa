#pragma once

#include "voice/Voice.h"

#include <cstdint>

/** One of the processor's eight fixed voice slots: an engine voice and what the
    allocator needs to know about the note it plays. */
struct VoiceSlot
{
    jq04::Voice voice;
    int note = -1;              // key the slot was last started with, -1 for none
    bool gated = false;         // that key is still held
    uint64_t startCounter = 0;  // smaller is older: the allocator steals the oldest
    float gainLeft = 1.0f;
    float gainRight = 1.0f;
};

/** The choices of the panMode parameter. */
enum PanMode : int
{
    panMono = 0,
    panStereo = 1,
    panBinaural = 2
};
