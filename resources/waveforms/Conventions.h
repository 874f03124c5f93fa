#pragma once

#include "RecordedData.h"

#include <string>
#include <vector>

// The conventions every table of the recorded data keeps. The generator checks them on the
// floats it is about to store and fails when one is broken.
namespace waveforms
{

struct Range
{
    double low, high;
};

// Fundamental amplitude (twice |DFT bin 1| / N) per wave, Mark I then Mark II.
inline constexpr Range kFundamentalRanges[4][2] = {
    { { 0.819, 0.981 }, { 0.823, 0.923 } },   // triangle
    { { 0.601, 1.009 }, { 0.803, 1.235 } },   // square
    { { 0.350, 0.543 }, { 0.482, 0.713 } },   // sawtooth
    { { 0.181, 0.232 }, { 0.216, 0.272 } },   // pulse
};

inline constexpr Range kMk2PwmCorrelation { -1.0, -0.95 };

// How far the high part of B (t) + A (t + width) may stray from the width, in cycles: the two
// edges are shaped differently, so their half-way crossings lie a little apart.
inline constexpr double kPulseWidthTolerance = 0.002;

struct ConventionReport
{
    std::vector<std::string> failures;
    std::vector<std::string> figures;   // measured ranges, for the build log
};

ConventionReport checkConventions (const RecordedData& data);

// Twice the magnitude of the first DFT bin of a cycle, divided by its length.
double fundamentalAmplitude (const float* cycle);

} // namespace waveforms
