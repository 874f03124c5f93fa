#pragma once

#include "VoiceSettings.h"
#include "voice/Voice.h"

#include <cstddef>
#include <vector>

namespace jq04::test
{

constexpr double kRate = 48000.0;

/** Default settings in one model, for the filter and VCA as for the oscillators. */
inline VoiceSettings withModel (int model)
{
    VoiceSettings settings;
    settings.filterMode = model;
    settings.model = model;
    return settings;
}

/** Samples in the given number of seconds at kRate. */
constexpr size_t samplesIn (double seconds)
{
    return static_cast<size_t> (seconds * kRate + 0.5);
}

/** Stops the age drift's slow walks (and its offset) so that a render's pitch and cutoff depend
    only on the settings: the walks would otherwise wander by a few tenths of a cent in a second. */
void holdDriftStill (Voice& voice);

/** Prepares the voice at kRate with a still drift and updates it with the settings. */
void prepareStill (Voice& voice, const VoiceSettings& settings);

/** Renders `count` samples with renderSample. */
std::vector<float> renderSamples (Voice& voice, size_t count);

/** The frequency of the strongest component near `guess` (within about 1 Hz) in the samples
    from `begin` to `end`: the phase advance of that component between the two halves of the
    range, each seen through a Hann window. */
double measureFrequency (const std::vector<float>& samples, size_t begin, size_t end, double guess);

/** Root mean square of the samples from `begin` to `end`. */
double rms (const std::vector<float>& samples, size_t begin, size_t end);

/** Largest magnitude of the samples from `begin` to `end`. */
double peak (const std::vector<float>& samples, size_t begin, size_t end);

} // namespace jq04::test
