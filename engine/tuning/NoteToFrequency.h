#pragma once

#include "dsp/Lanes.h"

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

/** Where a key and footage sit on the divider: the top octave's divider of the key's semitone
    and the power of two that moves it to the key's octave and the footage. */
struct NoteDivision
{
    double divider;
    double octaveScale;
};

/** The key's division. Keys outside 0..127 and footage indices outside 0..3 sound as the
    nearest valid one. */
NoteDivision noteDivision (int key, int feetIndex);

/** The frequency of a division at a pitch ratio: dividing by the top-octave divider and then
    scaling by a power of two gives the same double as dividing by the octave's divider;
    octaves stay exact. */
template <typename Real>
inline Real dividedFrequency (Real ratio, double clockHz, Real divider, Real octaveScale)
{
    return ratio * clockHz / divider * octaveScale;
}

/** A key's frequency on the divider model: the top octave's divided clock, halved or doubled
    to the key's octave and the footage, times a pitch ratio (bend, tune, LFO, drift).
    Keys outside 0..127 and footage indices outside 0..3 sound as the nearest valid one. */
inline double noteToFrequency (int key, int feetIndex, double ratio, double clockHz)
{
    const NoteDivision division = noteDivision (key, feetIndex);
    return dividedFrequency (ratio, clockHz, division.divider, division.octaveScale);
}

/** noteToFrequency for a key per lane. */
template <int N>
inline Lanes<N> noteToFrequency (LaneInts<N> key, int feetIndex, Lanes<N> ratio, double clockHz)
{
    Lanes<N> divider, octaveScale;
    for (int i = 0; i < N; ++i)
    {
        const NoteDivision division = noteDivision (static_cast<int> (key[i]), feetIndex);
        divider.set (i, division.divider);
        octaveScale.set (i, division.octaveScale);
    }
    return dividedFrequency (ratio, clockHz, divider, octaveScale);
}

} // namespace jq04
