#pragma once

#include <cstdint>
#include <vector>

// Every stored value is a decimal number with six places. Values are worked on as integer counts
// of millionths, so that sums and peaks hold exactly, and stored as the float nearest to them.
namespace waveforms
{

using Micros = std::vector<std::int64_t>;

inline constexpr double kMicrosPerUnit = 1e6;

// The float nearest to micros / 10^6, rounded once (no double rounding through a double).
float nearestFloat (std::int64_t micros);

std::vector<float> toFloats (const Micros& values);

// Rounds exact (already in millionths) to integers and then moves the rounding residue, one
// millionth per sample, onto the samples that rounded furthest the other way, so that the sum is
// exactly targetSum. Samples marked in `fixed` keep their value, and an adjusted sample stays
// strictly between `low` and `high`.
Micros roundToSum (const std::vector<double>& exact, std::int64_t targetSum, std::int64_t low, std::int64_t high,
                   const std::vector<bool>& fixed = {});

} // namespace waveforms
