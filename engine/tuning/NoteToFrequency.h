#pragma once

#include <array>

namespace jq04
{

/** The clock that the top-octave divider divides down to the twelve notes. */
inline constexpr double kMasterClockHz = 561287.0;

/** Integer dividers of the master clock for the semitones C to B of the octave from key 72.
    Their rounding errors (up to about 1.2 cents) are part of the instrument's tuning. */
inline constexpr std::array<int, 12> kTopOctaveDividers { 1072, 1012, 956, 902, 852, 804,
                                                          758, 716, 676, 638, 602, 568 };

/** Footage offsets for index 0..3: 32', 16', 8', 4'. */
inline constexpr std::array<int, 4> kFeetSemitones { -24, -12, 0, 12 };

/** A key's frequency on the divider model: the top octave's divided clock, halved or doubled
    to the key's octave and the footage, times a pitch ratio (bend, tune, LFO, drift).
    Keys outside 0..127 and footage indices outside 0..3 sound as the nearest valid one. */
double noteToFrequency (int key, int feetIndex, double ratio, double clockHz);

} // namespace jq04
