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

namespace tuning_detail
{
    constexpr NoteDivision divisionOf (int key, int footIndex)
    {
        const int footOctave = kFeetSemitones[(size_t) footIndex] / 12;
        const int fromTopOctave = key - 72;

        // Floor division, so that keys below 72 land on semitones 0..11 of a lower octave.
        int octave = fromTopOctave / 12;
        if (fromTopOctave % 12 < 0)
            --octave;
        const auto semitone = static_cast<size_t> (fromTopOctave - 12 * octave);

        // 2^shift for the octave shifts a key and a footage can add up to: -8 (key 0 at 32')
        // to 5 (key 127 at 4'), exact.
        double octaveScale = 1.0;
        for (int shift = octave + footOctave; shift > 0; --shift)
            octaveScale *= 2.0;
        for (int shift = octave + footOctave; shift < 0; ++shift)
            octaveScale *= 0.5;

        return { static_cast<double> (kTopOctaveDividers[semitone]), octaveScale };
    }

    // Every key at every footage, worked out once.
    inline constexpr auto kDivisions = []
    {
        std::array<std::array<NoteDivision, 128>, 4> divisions {};
        for (int foot = 0; foot < 4; ++foot)
            for (int key = 0; key < 128; ++key)
                divisions[(size_t) foot][(size_t) key] = divisionOf (key, foot);
        return divisions;
    }();
} // namespace tuning_detail

/** The key's division. Keys outside 0..127 and footage indices outside 0..3 sound as the
    nearest valid one. */
inline NoteDivision noteDivision (int key, int feetIndex)
{
    const auto foot = static_cast<size_t> (feetIndex < 0 ? 0 : (feetIndex > 3 ? 3 : feetIndex));
    const auto note = static_cast<size_t> (key < 0 ? 0 : (key > 127 ? 127 : key));
    return tuning_detail::kDivisions[foot][note];
}

/** The frequency of a division at a pitch ratio: dividing by the top-octave divider and then
    scaling by a power of two gives the same double as dividing by the octave's divider;
    octaves stay exact. */
template <typename Real>
JQ04_LANES_INLINE Real dividedFrequency (Real ratio, double clockHz, Real divider, Real octaveScale)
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

/** The divisions of a key per lane. */
template <typename Real>
struct NoteDivisions
{
    Real divider;
    Real octaveScale;
};

template <int N, int W>
JQ04_LANES_INLINE NoteDivisions<Lanes<N, W>> noteDivisions (LaneInts<N, W> key, int feetIndex)
{
    NoteDivisions<Lanes<N, W>> divisions;
    for (int i = 0; i < N; ++i)
    {
        const NoteDivision division = noteDivision (static_cast<int> (key[i]), feetIndex);
        divisions.divider.set (i, division.divider);
        divisions.octaveScale.set (i, division.octaveScale);
    }
    return divisions;
}

} // namespace jq04
