#pragma once

#include "VoiceSettings.h"
#include "voice/Voice.h"

#include <vector>

namespace jq04
{

/** A key pressed or released at a time in seconds from the start of a render. */
struct NoteEvent
{
    double seconds = 0.0;
    int key = 60;
    bool on = true;
};

/** Plays one voice without a host, the way the processor drives it: settings applied at every
    block start, note events at their exact sample, sounding samples rendered and idle ones
    only ticking the LFOs (and the filter of an idle Mark II voice near self-oscillation).
    The voice is public so that a caller may adjust it between construction and rendering.
*/
class OfflineRenderer
{
public:
    static constexpr int kBlockSize = 256;

    /** Prepares the voice at the rate; the first call at a new rate builds the wavetables. */
    OfflineRenderer (const VoiceSettings& newSettings, double newSampleRate);

    /** Renders the given number of seconds (rounded to samples) with the events, whose times
        count from the start of this call; events at or past the end are not acted on. The
        voice carries on from where an earlier call left it. */
    std::vector<float> render (std::vector<NoteEvent> events, double seconds);

    VoiceSettings settings;
    double sampleRate;
    Voice voice;

private:
    float renderOneSample();
};

} // namespace jq04
