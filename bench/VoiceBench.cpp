// Cost of one rendered voice-sample at 48 kHz for a held note. One benchmark iteration is one
// sample, so the reported time is nanoseconds per voice-sample; the settings are applied every
// 256 samples, as a host block would.
#include <benchmark/benchmark.h>

#include "VoiceSettings.h"
#include "voice/Voice.h"

namespace
{
constexpr double kSampleRate = 48000.0;
constexpr int kBlockSize = 256;
constexpr int kKey = 60;

void renderHeldNote (benchmark::State& state, const jq04::VoiceSettings& settings)
{
    jq04::Voice voice;
    voice.prepare (kSampleRate);
    voice.update (settings);
    voice.noteOn (kKey);

    // Past the attack and decay, into the sustained part of the note.
    for (int n = 0; n < static_cast<int> (kSampleRate); ++n)
    {
        if (n % kBlockSize == 0)
            voice.update (settings);

        benchmark::DoNotOptimize (voice.renderSample());
    }

    int n = 0;
    for (auto _ : state)
    {
        if (++n == kBlockSize)
        {
            n = 0;
            voice.update (settings);
        }

        benchmark::DoNotOptimize (voice.renderSample());
    }
}

jq04::VoiceSettings withModel (int model)
{
    jq04::VoiceSettings settings;
    settings.filterMode = model;
    settings.model = model;
    return settings;
}

void voiceMarkIDefault (benchmark::State& state)
{
    renderHeldNote (state, withModel (0));
}
BENCHMARK (voiceMarkIDefault);

void voiceMarkIIDefault (benchmark::State& state)
{
    renderHeldNote (state, withModel (1));
}
BENCHMARK (voiceMarkIIDefault);

// PWM into a keyed Mark II filter near self-oscillation, the LFO on the cutoff, fully aged.
void voiceHeavyPatch (benchmark::State& state)
{
    auto settings = withModel (1);
    settings.wave = 0;
    settings.resonanceC = 0.9f;
    settings.vcfKeyTune = 1;
    settings.modDest = 1;
    settings.modDepth = 0.5f;
    settings.age = 1.0f;
    renderHeldNote (state, settings);
}
BENCHMARK (voiceHeavyPatch);
}
