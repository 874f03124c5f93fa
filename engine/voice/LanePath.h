#pragma once

#include "voice/VoiceLanes.h"

#include <array>

namespace jq04
{

/** How a processor renders its voices: one after the other, or side by side in lanes of two
    doubles (SSE2, which every x86-64 processor has, and the portable build) or of four
    (AVX2). All three give the same samples. */
enum class VoicePath
{
    perVoice,
    lanesOfTwo,
    lanesOfFour
};

/** The eight voices of a processor rendered side by side, in groups of two or four lanes.
    The group width is chosen when the processor is prepared: the audio thread only follows
    the choice. Between load and store the voices' state lives in the lanes. */
class LanePath
{
public:
    static constexpr int kVoices = 8;

    /** `requested`, or the widest lanes below it that this processor and build can take. */
    static VoicePath available (VoicePath requested);

    /** Sets the group width (lanesOfTwo or lanesOfFour, as available gives them). */
    void use (VoicePath lanes);

    VoicePath width() const { return path; }

    /** Takes the voices' state into the lanes. */
    void load (const std::array<Voice*, kVoices>& voices);

    /** Puts it back into the voices. */
    void store();

    /** One sample of every voice, as the processor renders it one voice at a time: voices
        below `count` that sound are rendered (rendered[i] set, their sample in out[i]), idle
        ones keep a ringing filter going, and every voice ticks its LFOs. */
    void renderSample (int count, std::array<float, kVoices>& out, std::array<bool, kVoices>& rendered);

private:
    VoicePath path = VoicePath::lanesOfTwo;
    std::array<VoiceLanes<Lanes<2>>, kVoices / 2> pairs {};
    std::array<VoiceLanes<Lanes<4>>, kVoices / 4> quads {};
};

} // namespace jq04
