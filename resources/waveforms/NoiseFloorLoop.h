#pragma once

#include "SixDecimals.h"

// The recorded noise floor of the output stage: 4410 samples (0.1 s at 44.1 kHz) that loop
// seamlessly, with the measured level, extremes, offset and opening samples.
namespace waveforms
{

inline constexpr int kNoiseLoopLength = 4410;

struct NoiseFloorFigures
{
    std::int64_t rms = 278;            // millionths of full scale
    std::int64_t minimum = -844;
    std::int64_t maximum = 1033;
    std::int64_t sum = 23373;          // mean 0.0000053
    std::int64_t opening[4] = { 621, 682, 331, 224 };
};

inline constexpr NoiseFloorFigures kNoiseFloor;

Micros makeNoiseFloorLoop();

} // namespace waveforms
