// Voice allocation: one legato voice in MONO; in POLY a free (or the oldest) slot per note,
// panned by the pan mode; releasing everything; glide from the last released pitch.
#include "PluginProcessor.h"

#include <algorithm>
#include <cmath>

void ZORVELJQ04Processor::handleNoteOn (int key)
{
    if (! polyMode)
    {
        auto& slot = voices[0];
        prepareGlideFromRelease (0);
        slot.voice.noteOn (key);
        slot.note = key;
        slot.gated = true;
        slot.gainLeft = slot.gainRight = 1.0f;
        return;
    }

    if (panMode == panBinaural)
    {
        const int i = findFreeVoice();
        if (i >= 0)
            startVoice (i, key, -1.0f);

        // The first slot is gated by now, so this search normally yields another. With maxVoices
        // at 1 it returns the same slot, and the test below leaves the note on the left only.
        const int j = findFreeVoice();
        if (j >= 0 && j != i)
            startVoice (j, key, 1.0f);
        return;
    }

    const int i = findFreeVoice();
    if (i < 0)
        return;

    // In stereo, a draw of 0.75 with spread 0.6 gives (1.5 - 1) * 0.6 = 0.3, right of centre.
    float pan = 0.0f;
    if (panMode == panStereo)
        pan = (panRandom.nextFloat() * 2.0f - 1.0f) * spread;

    startVoice (i, key, pan);

    // Pan 0 leaves each side at about 0.707; this raises both to the full level a MONO note has.
    if (panMode == panMono)
        voices[(size_t) i].gainLeft = voices[(size_t) i].gainRight = 1.0f;
}

void ZORVELJQ04Processor::handleNoteOff (int key)
{
    if (polyMode)
    {
        // The loop does not stop at the first match, because in binaural mode one key holds two
        // slots.
        for (int i = 0; i < maxVoices; ++i)
        {
            auto& slot = voices[(size_t) i];
            if (slot.gated && slot.note == key)
            {
                rememberReleasedPitch (i);
                slot.voice.noteOff (key);
                slot.gated = false;
            }
        }
        return;
    }

    auto& slot = voices[0];
    rememberReleasedPitch (0);
    slot.voice.noteOff (key);
    if (key == slot.note)
        slot.gated = false;
}

void ZORVELJQ04Processor::releaseAllVoices()
{
    // Covers all eight slots rather than maxVoices, so notes above a lowered limit are released
    // too. Idle envelopes must stay idle, or silent voices would enter a release.
    for (auto& slot : voices)
    {
        auto& v = slot.voice;
        v.noteStack.clear();
        if (v.envelope.stage != jq04::EnvelopeStage::idle)
            v.envelope.stage = jq04::EnvelopeStage::release;
        slot.gated = false;
        slot.note = -1;
    }
}

// Prefers an ungated idle slot, then the oldest released one, then the oldest of all, so a held
// note is cut only when every usable slot is held. With released slots at counts 5 and 4 and a
// held one at 3, count 4 is taken. The result is -1 only when maxVoices allows no voice.
int ZORVELJQ04Processor::findFreeVoice() const
{
    if (maxVoices <= 0)
        return -1;

    const int limit = std::min (maxVoices, kNumVoiceSlots);

    for (int i = 0; i < limit; ++i)
        if (! voices[(size_t) i].gated && voices[(size_t) i].voice.isIdle())
            return i;

    auto oldest = [this, limit] (bool releasedOnly)
    {
        int best = -1;
        for (int i = 0; i < limit; ++i)
        {
            const auto& slot = voices[(size_t) i];
            if (releasedOnly && slot.gated)
                continue;
            if (best < 0 || slot.startCounter < voices[(size_t) best].startCounter)
                best = i;
        }
        return best;
    };

    if (const int released = oldest (true); released >= 0)
        return released;

    return oldest (false);
}

void ZORVELJQ04Processor::startVoice (int index, int key, float pan)
{
    auto& slot = voices[(size_t) index];

    // Taking over a slot keeps its envelope level: the new attack starts from there.
    if (slot.gated || ! slot.voice.isIdle())
        slot.voice.noteStack.clear();

    prepareGlideFromRelease (index);
    slot.voice.noteOn (key);

    slot.note = key;
    slot.gated = true;
    slot.startCounter = ++noteCounter;

    // Equal-power pan law.
    const float p = std::clamp (pan, -1.0f, 1.0f);
    // Maps -1..1 to an angle of 0..pi/2: -1 gives left 1 and right 0, while 0 gives about 0.707
    // each.
    const float angle = (p + 1.0f) * 0.25f * 3.1415927f;
    slot.gainLeft = std::cos (angle);
    slot.gainRight = std::sin (angle);
}

void ZORVELJQ04Processor::rememberReleasedPitch (int index)
{
    const double f = voices[(size_t) index].voice.oscillators.frequency;
    // A voice without a pitch must neither overwrite the last real one nor restart the glide
    // window.
    if (f > 0.0)
    {
        lastReleasedFrequency = f;
        samplesSinceRelease = 0;
    }
}

void ZORVELJQ04Processor::prepareGlideFromRelease (int index)
{
    if (! glideOnRelease)
        return;

    auto& v = voices[(size_t) index].voice;
    auto glideFrom = [&v] (double f)
    {
        v.oscillators.frequency = f;
        v.oscillators.targetFrequency = f;
        v.glideFromLast = true;
    };

    // A voice still sounding glides from its own current pitch, whatever the release window says.
    if (! v.isIdle())
    {
        if (const double f = v.oscillators.frequency; f > 0.0)
            glideFrom (f);
        return;
    }

    // At 48000 Hz a window of 0.25 s is 12000 samples: a release 11999 samples ago still glides,
    // one 12000 ago does not.
    if (lastReleasedFrequency > 0.0 && samplesSinceRelease >= 0
        && static_cast<double> (glideReleaseWindow) * getSampleRate() > samplesSinceRelease)
        glideFrom (lastReleasedFrequency);
}
