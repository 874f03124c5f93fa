#pragma once

#include "CircuitShaping.h"

#include <string>
#include <vector>

// Every table of the recorded data of both models, as stored: floats of six-decimal values.
namespace waveforms
{

struct FixedWaveSet
{
    Wave wave;
    bool markII;
    std::string frequenciesName;   // e.g. kMk1TriangleFrequencies
    std::string cyclesName;        // e.g. kMk1TriangleCycles
    std::vector<float> frequencies;
    std::vector<float> cycles;     // cycle-major, kCycleLength samples each
};

struct PwmSet
{
    bool markII;
    std::string prefix;            // kMk1Pwm or kMk2Pwm
    std::vector<float> frequencies;
    std::vector<float> widths;
    std::vector<float> a;          // (cycle * widths + column) * kCycleLength + sample
    std::vector<float> b;
};

struct RecordedData
{
    std::vector<FixedWaveSet> fixedWaves;   // triangle, square, sawtooth, pulse; Mark I then Mark II
    std::vector<PwmSet> pwm;                // Mark I, Mark II
    std::vector<float> noiseFloorLoop;
};

// Largest component magnitude of a PWM set, in millionths.
inline constexpr std::int64_t kPwmPeakMicros[2] = { 1494100, 751500 };

RecordedData makeRecordedData();

} // namespace waveforms
