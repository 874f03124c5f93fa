// processBlock cost in CPU seconds per second of audio (48 kHz, 512-sample blocks), and the
// wall time of the first and a second prepareToPlay at a sample rate the process has not seen.
// bench/compare_reference.py runs this program from a normal and a JQ04_LIBM_REFERENCE build
// side by side and prints every figure beside its target.
#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include "PluginProcessor.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;

void set (ZORVELJQ04Processor& p, const char* id, float value)
{
    auto* param = p.apvts.getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (value));
}

enum Patch { markI, markIBright, markII, markIIHeavy };

enum Mode { mono, poly };

void runProcessor (benchmark::State& state, Patch patch, Mode mode, int heldVoices, jq04::VoicePath path)
{
    ZORVELJQ04Processor processor;
    processor.requestedVoicePath = path;
    set (processor, "voiceMode", mode == poly ? 1.0f : 0.0f);
    if (patch == markII || patch == markIIHeavy)
        set (processor, "filterMode", 1.0f);

    // The Mark I filter open at High resonance: a cutoff above a fifth of the rate, where the
    // filter runs in sub-steps.
    if (patch == markIBright)
    {
        set (processor, "cutoff", 1.0f);
        set (processor, "resonance", 1.0f);
    }

    if (patch == markIIHeavy)
    {
        // Everything that costs at once: PWM, a resonance near self-oscillation with the key
        // tuning working, the LFO sweeping the filter, full age; the noise floor is on by default.
        set (processor, "wave", 0.0f);
        set (processor, "resonanceC", 0.9f);
        set (processor, "vcfKeyTune", 1.0f);
        set (processor, "modDest", 1.0f);
        set (processor, "modDepth", 0.5f);
        set (processor, "age", 1.0f);
    }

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

// Every figure for each way of rendering the voices: one at a time, and side by side in lanes
// of two and of four doubles (lanes of four fall back to two on a processor without AVX2).
void registerBenchmarks()
{
    struct Figure { const char* name; Patch patch; Mode mode; int voices; };
    const Figure figures[] = {
        { "processBlock/MarkI/1voice", markI, poly, 1 },
        { "processBlock/MarkI/1voice/MONO", markI, mono, 1 },
        { "processBlock/MarkI/8voices", markI, poly, 8 },
        { "processBlock/MarkI/8voices/bright", markIBright, poly, 8 },
        { "processBlock/MarkII/1voice", markII, poly, 1 },
        { "processBlock/MarkII/1voice/MONO", markII, mono, 1 },
        { "processBlock/MarkII/8voices", markII, poly, 8 },
        { "processBlock/MarkII/8voices/heavy", markIIHeavy, poly, 8 },
        { "processBlock/idle/noiseFloor", markI, poly, 0 },
    };
    const std::pair<const char*, jq04::VoicePath> paths[] = {
        { "perVoice", jq04::VoicePath::perVoice },
        { "lanesOfTwo", jq04::VoicePath::lanesOfTwo },
        { "lanesOfFour", jq04::VoicePath::lanesOfFour },
    };

    for (const auto& figure : figures)
        for (const auto& [pathName, path] : paths)
            benchmark::RegisterBenchmark ((std::string (figure.name) + "/" + pathName).c_str(),
                                          [figure, path = path] (benchmark::State& s) { runProcessor (s, figure.patch, figure.mode, figure.voices, path); })
                ->Unit (benchmark::kMicrosecond);
}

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

    registerBenchmarks();
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
