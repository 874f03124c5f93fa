// The first prepareAllTables at a rate (wall time and the memory of its sets), the cached call,
// the cost per sample of every oscillator with its spurs, and of the spurs alone.
#include "data/RecordedWaveforms.h"
#include "oscillators/OscillatorBank.h"
#include "oscillators/SpurGenerator.h"
#include "oscillators/WavetableCache.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

namespace
{

using namespace jq04;

template <typename Tables>
double megabytesOf (const std::shared_ptr<const Tables>& t)
{
    return (double) (t->levelData.size() * sizeof (float)) / 1e6;
}

double megabytesAtRate (double rate)
{
    double total = megabytesOf (WavetableTriangle::getTables (rate, false)) + megabytesOf (WavetableTriangle::getTables (rate, true));
    for (const float* cycles : { kMk1SquareCycles, kMk1SawtoothCycles, kMk1PulseCycles,
                                 kMk2SquareCycles, kMk2SawtoothCycles, kMk2PulseCycles })
        total += megabytesOf (WavetableOsc::getTables (rate, nullptr, cycles));
    total += megabytesOf (WavetablePwm::getTables (rate, nullptr, nullptr, kMk1PwmTableA, nullptr));
    total += megabytesOf (WavetablePwm::getTables (rate, nullptr, nullptr, kMk2PwmTableA, nullptr));
    return total;
}

// The first call builds every set of the rate; it can only be measured once per process.
void firstPrepareAllTables (benchmark::State& state)
{
    const double rate = (double) state.range (0);
    for (auto _ : state)
        prepareAllTables (rate);
    state.counters["MB"] = megabytesAtRate (rate);
}
BENCHMARK (firstPrepareAllTables)->Arg (44100)->Arg (48000)->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime();

void cachedPrepareAllTables (benchmark::State& state)
{
    const double rate = (double) state.range (0);
    prepareAllTables (rate);
    for (auto _ : state)
        prepareAllTables (rate);
}
BENCHMARK (cachedPrepareAllTables)->Arg (44100)->Arg (48000)->Unit (benchmark::kMicrosecond);

enum Wave { triangle, sawtooth, square, pulse, pwm };

// One bank step per sample: advance the phase, render the chosen wave with its spurs.
void oscillator (benchmark::State& state)
{
    constexpr double rate = 44100.0;
    const auto wave = (Wave) state.range (0);
    const double frequency = (double) state.range (1);
    const bool markTwo = state.range (2) != 0;

    static OscillatorBank bank;
    bank.model = markTwo;
    bank.triangle.model = markTwo;
    bank.triangle.prepare (rate);
    bank.prepare (rate);

    constexpr int kBlock = 512;
    double phase = 0.0;
    float sum = 0.0f;
    for (auto _ : state)
    {
        for (int i = 0; i < kBlock; ++i)
        {
            phase += frequency / rate;
            while (phase >= 1.0)
                phase -= 1.0;
            switch (wave)
            {
                case triangle: sum += bank.triangle.render (phase, frequency); break;
                case sawtooth: sum += bank.sawtooth.render (phase, frequency); break;
                case square:   sum += bank.square.render (phase, frequency); break;
                case pulse:    sum += bank.pulse.render (phase, frequency); break;
                case pwm:      sum += bank.pwm.render (phase, frequency, 0.3 + 0.1 * std::sin (phase)); break;
            }
        }
        benchmark::DoNotOptimize (sum);
    }
    // Seconds per sample, printed with its prefix ("n" for nanoseconds).
    state.counters["per_sample"] = benchmark::Counter ((double) state.iterations() * kBlock,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK (oscillator)
    ->ArgNames ({ "wave", "Hz", "mk2" })
    ->ArgsProduct ({ { triangle, sawtooth, square, pulse, pwm }, { 110, 880, 3500 }, { 0, 1 } });

// The spurs alone at a steady pitch, so that every sample does the per-tone work and none
// recomputes the gains: the 31 tones of the Mark I triangle and the 9 of the PWM (Mark II pulse).
void spurGenerator (benchmark::State& state)
{
    const SpurProfile* profile = state.range (0) == 31 ? &kSpursTriangleMk1 : &kSpursPulseMk2;

    SpurGenerator spurs;
    spurs.prepare (44100.0, profile);

    constexpr int kBlock = 512;
    float sum = 0.0f;
    for (auto _ : state)
    {
        for (int i = 0; i < kBlock; ++i)
            sum += spurs.process (220.0, 0.5);
        benchmark::DoNotOptimize (sum);
    }
    state.counters["per_sample"] = benchmark::Counter ((double) state.iterations() * kBlock,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK (spurGenerator)->ArgName ("tones")->Arg (31)->Arg (9);

} // namespace
