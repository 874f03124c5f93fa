#pragma once

#include "oscillators/SpurProfile.h"

#include <cstdint>
#include <vector>

namespace jq04
{

/** Renders one spur profile: every tone and the noise at levels interpolated over the
    oscillator frequency between the profile's breakpoints, all scaled by the wave's current
    fundamental amplitude, so the spurs follow the waveform's own strength.
*/
class SpurGenerator
{
public:
    /** Starts afresh at the rate with the profile (null keeps the generator silent). */
    void prepare (double newSampleRate, const SpurProfile* newProfile);

    /** Restarts every tone at phase 0 and leaves everything else alone. */
    void resetPhases();

    /** One sample of spurs for an oscillator at frequency Hz whose fundamental has the amplitude. */
    float process (double frequency, double amplitude);

    double sampleRate = 44100.0;
    const SpurProfile* profile = nullptr;
    uint32_t seed = 0x1234567u;       // xorshift state of the noise
    std::vector<float> sine;           // sin (2 pi i / 4096), i = 0..4096
    std::vector<double> phases;        // per tone, in cycles
    std::vector<double> increments;    // per tone; 0 silences a tone at or above 0.47 of the rate
    std::vector<double> gains;         // per tone, linear, for lastFrequency
    double lastFrequency = -1.0;       // negative forces the gains to be recomputed
    double noiseGain = 0.0;
    double noiseCoeff = 0.0;           // 0 leaves the noise unfiltered
    double noiseState = 0.0;

    static constexpr int kSineSize = 4096;

private:
    const float* toneTable = nullptr; // the table the tones read: the one `sine` is a copy of

    void updateGains (double frequency);
};

} // namespace jq04
