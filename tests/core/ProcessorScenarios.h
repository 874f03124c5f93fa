#pragma once

#include "PluginProcessor.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace jq04test
{
/** A processor driven by a script: parameters set between blocks, MIDI placed at exact samples
    of the next block, blocks of any size. Everything that could differ between two runs (the
    unit seed, the stereo pan mode's random pan) is fixed, so two sessions given the same script
    render the same samples unless the processor itself differs. */
class ProcessorSession
{
public:
    /** `configure` sees the processor before it is prepared. */
    explicit ProcessorSession (double rate = 48000.0, int maxBlock = 512,
                               const std::function<void (ZORVELJQ04Processor&)>& configure = {});

    ZORVELJQ04Processor processor;

    void set (const char* id, float value);
    void loadFactoryPreset (int factoryIndex);

    void noteOn (int key, int at = 0);
    void noteOff (int key, int at = 0);
    void controller (int number, int value, int at = 0);
    void bend (int value, int at = 0);

    /** Renders `samples` samples in blocks of `blockSize`; the queued MIDI goes into the first. */
    void render (int samples, int blockSize = 512);

    /** Every rendered sample, left and right interleaved. */
    std::vector<float> output;

private:
    juce::MidiBuffer midi;
};

struct ProcessorScenario
{
    std::string name;
    std::function<void (ProcessorSession&)> play;
    double rate = 48000.0;
};

// Names the scenario in test output.
inline void PrintTo (const ProcessorScenario& scenario, std::ostream* out) { *out << scenario.name; }

/** Scripts that exercise every path of the audio block: each factory preset in its own voice
    mode and in POLY, model switches while notes sound, mode and pan changes, voice stealing,
    ringing idle filters, glide, noise, age, keyed tuning, audio-rate modulation, controllers,
    odd block sizes and sample rates. */
std::vector<ProcessorScenario> processorScenarios();
} // namespace jq04test
