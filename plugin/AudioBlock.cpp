// The audio block: snapshot, pending seed, mode changes, then sample by sample: MIDI at
// its exact sample, the sounding voices panned into the sum, idle voices' LFOs (and a
// ringing Mark II filter) kept running, the noise floor.
#include "PluginProcessor.h"

#include "SettingsSnapshot.h"
#include "data/RecordedWaveforms.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
double controllerFraction (int value)
{
    return std::clamp (value / 127.0, 0.0, 1.0);
}

void pan (const VoiceSlot& slot, float x, float& sumLeft, float& sumRight)
{
    sumLeft += x * slot.gainLeft;
    sumRight += x * slot.gainRight;
}
} // namespace

void ZORVELJQ04Processor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;

    buffer.clear();
    const auto settings = readVoiceSettings (apvts);

    if (firstBlock)
    {
        firstBlock = false;
        diary.log (zorvel::DiaryEvent::firstAudioBlock, static_cast<float> (settings.filterMode));
    }

    if (reseedPending.exchange (false))
        applyUnitSeed (unitSeed.load());

    const bool newPolyMode = settings.voiceMode == 1;
    if (newPolyMode != polyMode)
    {
        releaseAllVoices();
        polyMode = newPolyMode;
    }

    if (settings.panMode != panMode)
    {
        releaseAllVoices();
        panMode = settings.panMode;
    }

    spread = settings.spread;
    const int count = polyMode ? maxVoices : 1;
    noiseDrift.age = std::clamp (static_cast<double> (settings.age), 0.0, 1.0);
    const bool noiseFloorOn = settings.noiseFloor != 0;
    glideOnRelease = settings.glideRelease != 0;
    glideReleaseWindow = settings.release;

    for (auto& slot : voices)
        slot.voice.update (settings);

    const int numSamples = buffer.getNumSamples();
    const int numChannels = buffer.getNumChannels();
    if (numSamples == 0 || numChannels == 0)
        return;

    auto* left = buffer.getWritePointer (0);
    auto* right = numChannels > 1 ? buffer.getWritePointer (1) : nullptr;

    // While in lanes the voices' state lives there; it goes back to the voices around each
    // sample with MIDI, whose handling reads and writes them, and at the end of the block.
    // Both paths give the same samples, so the choice, made again after each MIDI, only
    // follows which one is cheaper for the voices busy now.
    bool inLanes = lanesPay (count);
    if (inLanes)
        lanePath.load (voicePointers());

    auto event = midi.cbegin();
    const auto end = midi.cend();

    for (int n = 0; n < numSamples; ++n)
    {
        if (event != end && (*event).samplePosition <= n)
        {
            if (inLanes)
                lanePath.store();

            for (; event != end && (*event).samplePosition <= n; ++event)
                handleMidi ((*event).data, (*event).numBytes, count);

            inLanes = lanesPay (count);
            if (inLanes)
                lanePath.load (voicePointers());
        }

        // Saturates instead of wrapping, so a long silence never falls back into the glide window.
        if (samplesSinceRelease >= 0 && samplesSinceRelease < std::numeric_limits<int>::max())
            ++samplesSinceRelease;

        float sumLeft = 0.0f;
        float sumRight = 0.0f;

        if (inLanes)
            renderVoiceLanes (count, sumLeft, sumRight);
        else
            renderVoices (count, sumLeft, sumRight);

        noiseDrift.tick();

        if (noiseFloorOn)
        {
            const float x = nextNoiseFloorSample();
            sumLeft += x;
            sumRight += x;
        }

        if (right == nullptr)
        {
            left[n] = (sumLeft + sumRight) * 0.5f;
        }
        else
        {
            left[n] = sumLeft;
            right[n] = sumRight;
        }
    }

    if (inLanes)
        lanePath.store();

    for (int ch = 2; ch < numChannels; ++ch)
        buffer.copyFrom (ch, 0, buffer, 0, 0, numSamples);
}

// One sample of every voice, one at a time: the sounding ones rendered and panned into the
// sum, idle ones keeping a ringing Mark II filter going, and every slot's LFOs ticking.
void ZORVELJQ04Processor::renderVoices (int count, float& sumLeft, float& sumRight)
{
    for (int i = 0; i < count; ++i)
    {
        auto& slot = voices[(size_t) i];
        auto& v = slot.voice;

        if (! v.isIdle())
        {
            const float x = v.renderSample();
            if (std::isfinite (x)) [[likely]]
                pan (slot, x, sumLeft, sumRight);
            else
                resetBrokenVoice (slot);
        }
        else if (v.keepsFilterRinging())
        {
            const double a = v.lfo.tick();
            const double b = v.pwmLfo.tick();
            v.renderFiltered (0.0, a, (a + 1.0) * 0.5, b, true);
        }
        else
        {
            v.lfo.tick();
            v.pwmLfo.tick();
        }
    }

    for (int i = count; i < kNumVoiceSlots; ++i)
    {
        voices[(size_t) i].voice.lfo.tick();
        voices[(size_t) i].voice.pwmLfo.tick();
    }
}

// The same sample with the voices side by side, summed in slot order as above. A voice whose
// sample is no finite number makes a sum so: only then are the samples looked at one by one.
void ZORVELJQ04Processor::renderVoiceLanes (int count, float& sumLeft, float& sumRight)
{
    std::array<float, kNumVoiceSlots> out;
    std::array<bool, kNumVoiceSlots> rendered;
    lanePath.renderSample (count, out, rendered);

    float left = sumLeft;
    float right = sumRight;
    for (size_t i = 0; i < kNumVoiceSlots; ++i)
        if (rendered[i])
            pan (voices[i], out[i], left, right);

    if (! (std::isfinite (left) && std::isfinite (right))) [[unlikely]]
    {
        // The voices' state lives in the lanes: they give it back for the reset and take it in again.
        lanePath.store();
        left = sumLeft;
        right = sumRight;
        for (size_t i = 0; i < kNumVoiceSlots; ++i)
        {
            if (! rendered[i])
                continue;

            if (std::isfinite (out[i]))
                pan (voices[i], out[i], left, right);
            else
                resetBrokenVoice (voices[i]);
        }
        lanePath.load (voicePointers());
    }

    sumLeft = left;
    sumRight = right;
}

// Lanes cost a whole group's work for each group with a busy voice: with only one or two voices
// sounding or ringing, one voice at a time is cheaper.
bool ZORVELJQ04Processor::lanesPay (int count) const
{
    if (voicePath == jq04::VoicePath::perVoice)
        return false;

    int busy = 0;
    for (int i = 0; i < count; ++i)
    {
        const auto& v = voices[(size_t) i].voice;
        if (! v.isIdle() || v.keepsFilterRinging())
            ++busy;
    }
    return busy >= fewestVoicesForLanes;
}

std::array<jq04::Voice*, ZORVELJQ04Processor::kNumVoiceSlots> ZORVELJQ04Processor::voicePointers()
{
    std::array<jq04::Voice*, kNumVoiceSlots> pointers;
    for (size_t i = 0; i < kNumVoiceSlots; ++i)
        pointers[i] = &voices[i].voice;
    return pointers;
}

// Decoded straight from the buffer's bytes: building a MidiMessage would allocate for SysEx.
void ZORVELJQ04Processor::handleMidi (const juce::uint8* data, int size, int count)
{
    if (size < 1)
        return;

    const int status = data[0] & 0xF0;
    const int d1 = size > 1 ? data[1] : 0;
    const int d2 = size > 2 ? data[2] : 0;

    if (status == 0x90 && d2 != 0)
    {
        handleNoteOn (d1);
    }
    else if (status == 0x80 || status == 0x90)
    {
        handleNoteOff (d1);
    }
    else if (status == 0xB0 && (d1 == 123 || d1 == 120))
    {
        releaseAllVoices();
    }
    else if (status == 0xE0)
    {
        const double bend = ((d2 * 128 + d1) - 8192) / 8192.0 * 12.0;
        for (int i = 0; i < count; ++i)
            voices[(size_t) i].voice.pitchBend = bend;
    }
    else if (status == 0xB0 && d1 == 1)
    {
        for (int i = 0; i < count; ++i)
            voices[(size_t) i].voice.modWheel = controllerFraction (d2);
    }
    else if (status == 0xB0 && d1 == 2)
    {
        for (int i = 0; i < count; ++i)
            voices[(size_t) i].voice.breath = controllerFraction (d2);
    }
}

float ZORVELJQ04Processor::nextNoiseFloorSample()
{
    constexpr int loopLength = jq04::kNoiseFloorLoopLength;

    // A position outside the loop (only a nonsensical sample rate makes one) restarts it.
    const double p = noiseDrift.loopPosition >= 0.0 && noiseDrift.loopPosition < loopLength ? noiseDrift.loopPosition : 0.0;
    const int i = static_cast<int> (p);
    const int j = i + 1 >= loopLength ? 0 : i + 1;
    const double a = jq04::noiseFloorLoop[i];
    const double b = jq04::noiseFloorLoop[j];
    double x = a + (b - a) * (p - i);

    double next = p + noiseDrift.loopStep;
    if (next >= loopLength)
        next -= loopLength;
    noiseDrift.loopPosition = next;

    x += noiseDrift.walk3 * noiseDrift.age * noiseDrift.norm3 * 0.0025;
    return static_cast<float> (x);
}
