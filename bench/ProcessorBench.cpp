// processBlock cost in CPU seconds per second of audio (48 kHz, 512-sample blocks), and the
// wall time of the first and a second prepareToPlay at a sample rate the process has not seen.
#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include "PluginProcessor.h"

#include <chrono>
#include <cstdio>
#include <memory>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;

void set (ZORVELJQ04Processor& p, const char* id, float value)
{
    auto* param = p.apvts.getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (value));
}

enum Patch { markI, markII };

void runProcessor (benchmark::State& state, Patch patch, int heldVoices)
{
    ZORVELJQ04Processor processor;
    set (processor, "voiceMode", 1.0f);
    if (patch == markII)
        set (processor, "filterMode", 1.0f);

    processor.setRateAndBufferSizeDetails (kRate, kBlock);
    processor.prepareToPlay (kRate, kBlock);

    juce::AudioBuffer<float> buffer (2, kBlock);
    juce::MidiBuffer midi;
    for (int i = 0; i < heldVoices; ++i)
        midi.addEvent (juce::MidiMessage::noteOn (1, 48 + 3 * i, (juce::uint8) 100), 0);
    processor.processBlock (buffer, midi);
    midi.clear();

    for (auto _ : state)
    {
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    const double audioSeconds = static_cast<double> (state.iterations()) * kBlock / kRate;
    state.counters["cpu_s_per_audio_s"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void markI1 (benchmark::State& s) { runProcessor (s, markI, 1); }
void markI8 (benchmark::State& s) { runProcessor (s, markI, 8); }
void markII1 (benchmark::State& s) { runProcessor (s, markII, 1); }
void markII8 (benchmark::State& s) { runProcessor (s, markII, 8); }
BENCHMARK (markI1)->Name ("processBlock/MarkI/1voice")->Unit (benchmark::kMicrosecond);
BENCHMARK (markI8)->Name ("processBlock/MarkI/8voices")->Unit (benchmark::kMicrosecond);
BENCHMARK (markII1)->Name ("processBlock/MarkII/1voice")->Unit (benchmark::kMicrosecond);
BENCHMARK (markII8)->Name ("processBlock/MarkII/8voices")->Unit (benchmark::kMicrosecond);

double prepareSeconds (ZORVELJQ04Processor& processor, double rate)
{
    const auto start = std::chrono::steady_clock::now();
    processor.prepareToPlay (rate, kBlock);
    return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;

    {
        // Measured first, while the process has built no wavetables yet.
        ZORVELJQ04Processor first, second;
        const double firstPrepare = prepareSeconds (first, kRate);
        const double secondPrepare = prepareSeconds (second, kRate);
        std::printf ("first prepareToPlay at 48 kHz:    %8.3f ms wall\n", firstPrepare * 1e3);
        std::printf ("second instance at the same rate: %8.3f ms wall\n\n", secondPrepare * 1e3);
    }

    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
