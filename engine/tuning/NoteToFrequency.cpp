#include "tuning/NoteToFrequency.h"

#include <algorithm>

namespace jq04
{

namespace
{
// 2^n for the octave shifts a key and a footage can add up to: -8 (key 0 at 32') to 5
// (key 127 at 4').
constexpr int kLowestShift = -8;
constexpr auto kPowersOfTwo = []
{
    std::array<double, 14> powers {};
    double p = 1.0 / 256.0;
    for (auto& power : powers)
    {
        power = p;
        p *= 2.0;
    }
    return powers;
}();
} // namespace

NoteDivision noteDivision (int key, int feetIndex)
{
    const auto footIndex = static_cast<size_t> (std::clamp (feetIndex, 0, 3));
    const int footOctave = kFeetSemitones[footIndex] / 12;

    const int fromTopOctave = key < 0 ? -72 : std::min (key, 127) - 72;

    // Floor division, so that keys below 72 land on semitones 0..11 of a lower octave.
    int octave = fromTopOctave / 12;
    if (fromTopOctave % 12 < 0)
        --octave;
    const auto semitone = static_cast<size_t> (fromTopOctave - 12 * octave);

    return { static_cast<double> (kTopOctaveDividers[semitone]),
             kPowersOfTwo[static_cast<size_t> (octave + footOctave - kLowestShift)] };
}

} // namespace jq04
