// Temporary zero-filled definitions so that code using the tables links; replaced by the
// generated data.
#include "RecordedWaveforms.h"

namespace jq04
{

// Defines the header's arrays with empty initialisers, which set every element to 0.0f. The
// include matters: a const at namespace scope is private to its source file unless an extern
// declaration comes first, and the header supplies that declaration.
const float kMk1TriangleFrequencies[kNumCycles] = {};
const float kMk1TriangleCycles[kCycleTableSize] = {};
const float kMk2TriangleFrequencies[kNumCycles] = {};
const float kMk2TriangleCycles[kCycleTableSize] = {};
const float kMk1SquareFrequencies[kNumCycles] = {};
const float kMk1SquareCycles[kCycleTableSize] = {};
const float kMk2SquareFrequencies[kNumCycles] = {};
const float kMk2SquareCycles[kCycleTableSize] = {};
const float kMk1SawtoothFrequencies[kNumCycles] = {};
const float kMk1SawtoothCycles[kCycleTableSize] = {};
const float kMk2SawtoothFrequencies[kNumCycles] = {};
const float kMk2SawtoothCycles[kCycleTableSize] = {};
const float kMk1PulseFrequencies[kNumCycles] = {};
const float kMk1PulseCycles[kCycleTableSize] = {};
const float kMk2PulseFrequencies[kNumCycles] = {};
const float kMk2PulseCycles[kCycleTableSize] = {};
const float kMk1PwmFrequencies[kNumPwmCycles] = {};
const float kMk1PwmWidths[kNumPwmWidths] = {};
// Holds 69 * 5 * 2048 = 706560 floats; the last, cycle 68 at column 4 and sample 2047, is element
// 706559. Equal contents still leave each table its own address, which the cache key relies on.
const float kMk1PwmTableA[kPwmTableSize] = {};
const float kMk1PwmTableB[kPwmTableSize] = {};
const float kMk2PwmFrequencies[kNumPwmCycles] = {};
const float kMk2PwmWidths[kNumPwmWidths] = {};
const float kMk2PwmTableA[kPwmTableSize] = {};
const float kMk2PwmTableB[kPwmTableSize] = {};
const float noiseFloorLoop[kNoiseFloorLoopLength] = {};

} // namespace jq04
