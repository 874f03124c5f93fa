// Per-sample cost of the voice's small modules. One benchmark iteration is one sample, so
// the reported time is nanoseconds per sample.
#include <benchmark/benchmark.h>

#include "modulation/AgeDrift.h"
#include "modulation/Envelope.h"
#include "modulation/Lfo.h"
#include "noise/NoiseSource.h"
#include "tuning/NoteToFrequency.h"

namespace
{
constexpr double kSampleRate = 48000.0;

void noiseSourceNext (benchmark::State& state)
{
    jq04::NoiseSource noise;
    noise.sampleRate = kSampleRate;
    noise.colourMk2 = state.range (0) != 0;
    noise.seed = 0x9e3779b9u;
    noise.updateColour();

    for (auto _ : state)
        benchmark::DoNotOptimize (noise.next());
}
BENCHMARK (noiseSourceNext)->ArgName ("mk2")->Arg (0)->Arg (1);

// The voice asks for the colour every sample; only a change of model or rate computes.
void noiseSourceUpdateColourUnchanged (benchmark::State& state)
{
    jq04::NoiseSource noise;
    noise.sampleRate = kSampleRate;
    noise.updateColour();

    for (auto _ : state)
    {
        noise.updateColour();
        benchmark::DoNotOptimize (noise.coeff1);
    }
}
BENCHMARK (noiseSourceUpdateColourUnchanged);

void noiseSourceUpdateColourSwitching (benchmark::State& state)
{
    jq04::NoiseSource noise;
    noise.sampleRate = kSampleRate;

    for (auto _ : state)
    {
        noise.colourMk2 = ! noise.colourMk2;
        noise.updateColour();
        benchmark::DoNotOptimize (noise.coeff1);
    }
}
BENCHMARK (noiseSourceUpdateColourSwitching);

// A held note with the loop on keeps the envelope moving through attack and decay.
void envelopeStep (benchmark::State& state)
{
    jq04::Envelope envelope;
    envelope.sampleRate = kSampleRate;
    envelope.attack = 0.002;
    envelope.decay = 0.01;
    envelope.sustain = 0.3;
    envelope.loop = true;
    envelope.updateCoefficients();
    envelope.stage = jq04::EnvelopeStage::attack;

    for (auto _ : state)
        benchmark::DoNotOptimize (envelope.step());
}
BENCHMARK (envelopeStep);

void ageDriftTick (benchmark::State& state)
{
    jq04::AgeDrift drift;
    drift.seed3 = 0x2468ACEu;
    drift.seeded = true;
    drift.prepare (kSampleRate);

    for (auto _ : state)
    {
        drift.tick();
        benchmark::DoNotOptimize (drift.walk1);
    }
}
BENCHMARK (ageDriftTick);

void lfoTick (benchmark::State& state)
{
    jq04::Lfo lfo;
    lfo.sampleRate = kSampleRate;
    lfo.rate = 5.0;
    lfo.increment = lfo.rate / lfo.sampleRate;

    for (auto _ : state)
        benchmark::DoNotOptimize (lfo.tick());
}
BENCHMARK (lfoTick);

// The voice computes its target frequency every sample while a key is held.
void noteToFrequency (benchmark::State& state)
{
    int key = 0;
    double ratio = 1.0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize (jq04::noteToFrequency (key, 2, ratio, jq04::kMasterClockHz));
        key = (key + 7) & 127;
        ratio += 1.0e-9;
    }
}
BENCHMARK (noteToFrequency);
} // namespace
