/*
 * Steps one voice through time sample by sample to turn settings and timed key events into audio.
 * At each sample a due block update comes first, then the events that have fallen due, then the
 * sample itself, so a note starts with the current settings in place.
 */
#include "OfflineRenderer.h"

#include <algorithm>
#include <cmath>

namespace jq04
{

OfflineRenderer::OfflineRenderer (const VoiceSettings& newSettings, double newSampleRate)
    : settings (newSettings), sampleRate (newSampleRate)
{
    // One fixed unit, so that two renders of the same arguments are the same file.
    voice.drift.offset = 0.0;
    voice.drift.seed3 = 0x1234567u;
    voice.drift.seeded = true;
    voice.prepare (sampleRate);
}

std::vector<float> OfflineRenderer::render (std::vector<NoteEvent> events, double seconds)
{
    const auto length = static_cast<size_t> (std::max (0.0, std::round (seconds * sampleRate)));

    // Events at the same time keep the order they were given in.
    std::stable_sort (events.begin(), events.end(),
                      [] (const NoteEvent& a, const NoteEvent& b) { return a.seconds < b.seconds; });

    std::vector<float> samples (length);
    size_t nextEvent = 0;

    for (size_t n = 0; n < length; ++n)
    {
        // The count starts at 0 in every call, so each render begins with an update.
        if (n % kBlockSize == 0)
            voice.update (settings);

        // Times round to the nearest sample: 0.5 s at 48000 Hz is sample 24000. An event with a
        // negative time is played at the first sample.
        for (; nextEvent < events.size() && std::llround (events[nextEvent].seconds * sampleRate) <= static_cast<long long> (n);
             ++nextEvent)
        {
            const auto& event = events[nextEvent];

            if (event.on)
                voice.noteOn (event.key);
            else
                voice.noteOff (event.key);
        }

        samples[n] = renderOneSample();
    }

    return samples;
}

float OfflineRenderer::renderOneSample()
{
    if (! voice.isIdle())
        return voice.renderSample();

    const double lfoValue = voice.lfo.tick();
    const double pwmLfoValue = voice.pwmLfo.tick();

    if (voice.keepsFilterRinging())
        voice.renderFiltered (0.0, lfoValue, (lfoValue + 1.0) * 0.5, pwmLfoValue, true);

    // An idle voice gives silence, whatever the filter does.
    return 0.0f;
}

} // namespace jq04
