#include "tuning/NoteToFrequency.h"

#include <algorithm>
#include <cmath>

namespace jq04
{

double noteToFrequency (int key, int feetIndex, double ratio, double clockHz)
{
    const auto footIndex = static_cast<size_t> (std::clamp (feetIndex, 0, 3));
    const int footOctave = kFeetSemitones[footIndex] / 12;

    const int fromTopOctave = key < 0 ? -72 : std::min (key, 127) - 72;

    // Floor division, so that keys below 72 land on semitones 0..11 of a lower octave.
    int octave = fromTopOctave / 12;
    if (fromTopOctave % 12 < 0)
        --octave;
    const auto semitone = static_cast<size_t> (fromTopOctave - 12 * octave);

    // Powers of two through ldexp keep octaves exact.
    const double divider = std::ldexp (static_cast<double> (kTopOctaveDividers[semitone]), -octave);
    return ratio * clockHz / divider * std::ldexp (1.0, footOctave);
}

} // namespace jq04
