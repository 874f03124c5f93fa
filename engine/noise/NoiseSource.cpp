/*
 * Turns the oscillator model and the sample rate into the shelf coefficients, shelf gains and
 * output gain that next() reads for each sample. Until updateColour has run, the shelf gains are 0
 * and the noise passes unshaped.
 */
#include "noise/NoiseSource.h"

#include <algorithm>
#include <array>

namespace jq04
{

namespace
{
struct Shelf
{
    double cornerHz;
    double gainDb;
};

struct Colour
{
    std::array<Shelf, 3> shelves;   // low shelf, low shelf, high shelf
    float outputGain;
};

constexpr Colour kColourMk1 { { { { 54.86, 12.032 }, { 797.29, 2.536 }, { 15880.4, -1.473 } } }, 0.218f };
constexpr Colour kColourMk2 { { { { 10.0, 4.627 }, { 5398.37, 1.642 }, { 10719.4, -12.826 } } }, 0.29512f };

constexpr double kPi = 3.14159265358979323846;

float shelfCoefficient (double cornerHz, double sampleRate)
{
    // Keeps the tangent below its pole at half the sample rate: at 22050 Hz the 15880.4 Hz corner
    // becomes 10804.5 Hz.
    const double fc = cornerHz < 1.0 ? 1.0 : std::min (cornerHz, 0.49 * sampleRate);
    const double t = std::tan (kPi * fc / sampleRate);
    // Solves the trapezoidal feedback in advance, so lowPass only has to multiply x - s by this.
    return static_cast<float> (t / (1.0 + t));
}

float shelfGain (double gainDb)
{
    // next() adds this multiple of the filtered band to the full signal, so 0 dB gives 0 and
    // 12.032 dB about 3.0.
    return static_cast<float> (std::pow (10.0, gainDb / 20.0) - 1.0);
}
} // namespace

void NoiseSource::updateColour()
{
    if (sampleRate == colouredSampleRate && colourMk2 == colouredMk2)
        return;

    const Colour& colour = colourMk2 ? kColourMk2 : kColourMk1;
    coeff1 = shelfCoefficient (colour.shelves[0].cornerHz, sampleRate);
    coeff2 = shelfCoefficient (colour.shelves[1].cornerHz, sampleRate);
    coeff3 = shelfCoefficient (colour.shelves[2].cornerHz, sampleRate);
    gain1 = shelfGain (colour.shelves[0].gainDb);
    gain2 = shelfGain (colour.shelves[1].gainDb);
    gain3 = shelfGain (colour.shelves[2].gainDb);
    outputGain = colour.outputGain;

    colouredSampleRate = sampleRate;
    colouredMk2 = colourMk2;
}

} // namespace jq04
