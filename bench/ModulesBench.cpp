// Per-sample cost of the voice's small modules. One benchmark iteration is one sample, so
// the reported time is nanoseconds per sample.
#include <benchmark/benchmark.h>

#include "dsp/FastMath.h"
#include "filters/FilterMk2.h"
#include "modulation/AgeDrift.h"
#include "modulation/Envelope.h"
#include "modulation/Lfo.h"
#include "noise/NoiseSource.h"
#include "tuning/NoteToFrequency.h"

#include <array>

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

// The keyed cutoff of the Mark II filter, set every sample while a control sweeps: a chain of
// table reads and trigonometric calls that each wait for the one before.
void filterMk2SetCutoffKeyed (benchmark::State& state)
{
    jq04::FilterMk2 filter;
    filter.sampleRate = kSampleRate;
    filter.setResonance (0.97);
    double control = 0.2;

    for (auto _ : state)
    {
        filter.setCutoffKeyed (control, 1.0, 220.0, 1.0, 0.6);
        benchmark::DoNotOptimize (filter.g);
        control = control < 0.9 ? control + 0.0013 : 0.2;
    }
}
BENCHMARK (filterMk2SetCutoffKeyed);

// The approximations one call at a time. The latency benchmarks feed each result, through one
// multiply and one add that keep it in range, into the next call, as the filters' Newton
// solves do; the throughput benchmarks evaluate independent inputs spread over the range the
// engine uses.
// Each case: the function, the range of the independent inputs, and the chain's next input
// as scale · result + offset.
struct Tanh { static double call (double x) { return jq04::fastmath::tanh (x); }
    static constexpr double low = -6.0, high = 6.0, scale = 3.0, offset = 0.25; };
struct Exp2 { static double call (double x) { return jq04::fastmath::exp2 (x); }
    static constexpr double low = -8.0, high = 8.0, scale = -2.0, offset = 3.0; };
struct Log2 { static double call (double x) { return jq04::fastmath::log2 (x); }
    static constexpr double low = 1.0e-3, high = 2.0e4, scale = 100.0, offset = 200.0; };
struct Tan { static double call (double x) { return jq04::fastmath::tan (x); }
    static constexpr double low = 0.0, high = 1.4, scale = 0.05, offset = 0.5; };
struct Atan { static double call (double x) { return jq04::fastmath::atan (x); }
    static constexpr double low = -50.0, high = 50.0, scale = 10.0, offset = -3.0; };
struct Round { static double call (double x) { return jq04::fastmath::round (x); }
    static constexpr double low = -100.0, high = 100.0, scale = 0.5, offset = 0.3; };

void reportPerCall (benchmark::State& state, double callsPerIteration)
{
    state.counters["per_call"] = benchmark::Counter (static_cast<double> (state.iterations()) * callsPerIteration,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

template <typename Case>
void fastMathLatency (benchmark::State& state)
{
    constexpr int kChain = 64;
    double x = 0.5 * (Case::low + Case::high) + 0.123;

    for (auto _ : state)
    {
        for (int i = 0; i < kChain; ++i)
            x = Case::call (x) * Case::scale + Case::offset;
        benchmark::DoNotOptimize (x);
    }

    reportPerCall (state, kChain);
}

template <typename Case>
void fastMathThroughput (benchmark::State& state)
{
    constexpr size_t kInputs = 256;
    std::array<double, kInputs> inputs {};
    for (size_t i = 0; i < kInputs; ++i)
        inputs[i] = Case::low + (Case::high - Case::low) * (static_cast<double> ((i * 97) % kInputs) + 0.5) / kInputs;

    for (auto _ : state)
        for (const double x : inputs)
            benchmark::DoNotOptimize (Case::call (x));

    reportPerCall (state, kInputs);
}

BENCHMARK_TEMPLATE (fastMathLatency, Tanh);
BENCHMARK_TEMPLATE (fastMathLatency, Exp2);
BENCHMARK_TEMPLATE (fastMathLatency, Log2);
BENCHMARK_TEMPLATE (fastMathLatency, Tan);
BENCHMARK_TEMPLATE (fastMathLatency, Atan);
BENCHMARK_TEMPLATE (fastMathLatency, Round);
BENCHMARK_TEMPLATE (fastMathThroughput, Tanh);
BENCHMARK_TEMPLATE (fastMathThroughput, Exp2);
BENCHMARK_TEMPLATE (fastMathThroughput, Log2);
BENCHMARK_TEMPLATE (fastMathThroughput, Tan);
BENCHMARK_TEMPLATE (fastMathThroughput, Atan);
BENCHMARK_TEMPLATE (fastMathThroughput, Round);
} // namespace
