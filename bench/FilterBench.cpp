// Cost of the two filter models per sample, driven the way a voice drives them: a moving
// cutoff and resonance set every sample, a bright oscillator-like input.

#include <benchmark/benchmark.h>

#include "filters/FilterMk1.h"
#include "filters/FilterMk2.h"

#include <array>
#include <cmath>

namespace
{

// Times two filter models over one shared 512-sample block, so that every figure rests on the same
// input. The fixed benchmarks set resonance and cutoff once before the timed loop; the others set
// both again before each sample, which adds the setters' cost to the figure. A filter lives
// through the whole run, so its state carries from one iteration into the next.
constexpr size_t kBlock = 512;
constexpr double kSampleRate = 48000.0;

struct Block
{
    std::array<float, kBlock> input {};
    std::array<double, kBlock> control {};
};

// A 220 Hz sawtooth and a cutoff control that sweeps most of its range within the block.
const Block& block()
{
    // Built on the first call and shared afterwards. Each benchmark calls this before its timed
    // loop, which keeps the fmod work out of the figures.
    static const Block b = []
    {
        Block made;
        for (size_t n = 0; n < kBlock; ++n)
        {
            // At n = 256 the phase is 1.173, wrapped to 0.173, giving an input of -0.653 and a
            // control of 0.55. The block holds about 2.35 cycles, so the saw and the control both
            // jump when an iteration starts over.
            const double phase = std::fmod (220.0 * static_cast<double> (n) / kSampleRate, 1.0);
            made.input[n] = static_cast<float> (2.0 * phase - 1.0);
            made.control[n] = 0.2 + 0.7 * static_cast<double> (n) / static_cast<double> (kBlock);
        }
        return made;
    }();
    return b;
}

void reportPerSample (benchmark::State& state)
{
    // Call this after the timed loop, when the iteration count is final: 1000 iterations make
    // 512000 samples.
    const auto samples = static_cast<double> (state.iterations()) * static_cast<double> (kBlock);
    state.SetItemsProcessed (static_cast<int64_t> (samples));
    // Inverted rate: seconds per sample, printed with an SI prefix (for example "95.2ns").
    state.counters["per_sample"] = benchmark::Counter (samples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void mk1Process (benchmark::State& state)
{
    const auto& b = block();
    jq04::FilterMk1 f;
    f.sampleRate = kSampleRate;
    f.setResonance (0.65);
    f.setCutoff (2000.0);

    for (auto _ : state)
        for (size_t n = 0; n < kBlock; ++n)
            benchmark::DoNotOptimize (f.process (static_cast<double> (b.input[n])));

    reportPerSample (state);
}

void mk1SetAndProcess (benchmark::State& state)
{
    const auto& b = block();
    jq04::FilterMk1 f;
    f.sampleRate = kSampleRate;

    for (auto _ : state)
    {
        for (size_t n = 0; n < kBlock; ++n)
        {
            f.setResonance (0.65);
            // The conversion from control to cutoff is timed along with the setter.
            f.setCutoff (jq04::FilterMk1::controlToCutoff (b.control[n]));
            benchmark::DoNotOptimize (f.process (static_cast<double> (b.input[n])));
        }
    }

    reportPerSample (state);
}

void mk2Process (benchmark::State& state)
{
    const auto& b = block();
    jq04::FilterMk2 f;
    f.sampleRate = kSampleRate;
    f.setResonance (0.8);
    f.setCutoff (2000.0);

    for (auto _ : state)
        for (size_t n = 0; n < kBlock; ++n)
            benchmark::DoNotOptimize (f.process (b.input[n]));

    reportPerSample (state);
}

void mk2SetAndProcess (benchmark::State& state)
{
    const auto& b = block();
    jq04::FilterMk2 f;
    f.sampleRate = kSampleRate;

    for (auto _ : state)
    {
        for (size_t n = 0; n < kBlock; ++n)
        {
            f.setResonance (0.8);
            f.setCutoff (f.controlToCutoff (b.control[n]));
            benchmark::DoNotOptimize (f.process (b.input[n]));
        }
    }

    reportPerSample (state);
}

void mk2KeyedAndProcess (benchmark::State& state)
{
    const auto& b = block();
    jq04::FilterMk2 f;
    f.sampleRate = kSampleRate;

    for (auto _ : state)
    {
        for (size_t n = 0; n < kBlock; ++n)
        {
            // Resonance is higher here than in mk2SetAndProcess, so the two figures differ by more
            // than the choice of cutoff setter.
            f.setResonance (0.97);
            f.setCutoffKeyed (b.control[n], 1.0, 220.0, 1.0, 0.6);
            benchmark::DoNotOptimize (f.process (b.input[n]));
        }
    }

    reportPerSample (state);
}

} // namespace

BENCHMARK (mk1Process);
BENCHMARK (mk1SetAndProcess);
BENCHMARK (mk2Process);
BENCHMARK (mk2SetAndProcess);
BENCHMARK (mk2KeyedAndProcess);
