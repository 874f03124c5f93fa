/*
 * Checks the noise generator on three levels: exact values from a fixed seed, statistics of the
 * unshaped output, and the spectrum after the three shelves of each model. The spectrum test
 * compares two independent paths, a measured power spectrum of the generated samples and the
 * response computed from the shelf specifications. A default NoiseSource is unshaped; colouring
 * starts when the rate and model are set and updateColour is called, which preparedNoise does in
 * that order.
 */
#include <gtest/gtest.h>

#include "noise/NoiseSource.h"

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

using jq04::NoiseSource;

namespace
{
// What the voice does when it prepares its noise source.
NoiseSource preparedNoise (double sampleRate, bool mk2)
{
    NoiseSource n;
    n.sampleRate = sampleRate;
    n.colourMk2 = mk2;
    // The fixed seed, empty cache and cleared filter states make the output repeatable, which the
    // stored sample values in the tests rely on.
    n.seed = 0x9e3779b9u;
    n.hasCached = false;
    n.updateColour();
    n.state1 = n.state2 = n.state3 = 0.0f;
    return n;
}

struct ShelfSpec
{
    double cornerHz;
    double gainDb;
    bool highShelf;
};

struct ColourSpec
{
    bool mk2;
    ShelfSpec shelves[3];
    double outputGain;
};

// These figures are stated separately from the ones NoiseSource uses, so a change to the sound has
// to be made here as well.
const ColourSpec kMk1Colour { false, { { 54.86, 12.032, false }, { 797.29, 2.536, false }, { 15880.4, -1.473, true } }, 0.218 };
const ColourSpec kMk2Colour { true, { { 10.0, 4.627, false }, { 5398.37, 1.642, false }, { 10719.4, -12.826, true } }, 0.29512 };

// Magnitude response of the shaping, from the trapezoidal one-pole's transfer function
// H(z) = g (1 + 1/z) / ((1 + g) - (1 - g) / z) with g = tan (pi fc / fs).
double colourMagnitude (const ColourSpec& colour, double hz, double sampleRate)
{
    const std::complex<double> zInv = std::polar (1.0, -2.0 * std::numbers::pi * hz / sampleRate);
    std::complex<double> h = colour.outputGain;
    for (const auto& shelf : colour.shelves)
    {
        // The clamp to 0.49 of the rate has to match the one in updateColour, or the two responses
        // would differ at low rates.
        const double g = std::tan (std::numbers::pi * std::min (shelf.cornerHz, 0.49 * sampleRate) / sampleRate);
        const std::complex<double> lowPass = g * (1.0 + zInv) / ((1.0 + g) - (1.0 - g) * zInv);
        const double gain = std::pow (10.0, shelf.gainDb / 20.0) - 1.0;
        // gain is the shelf's factor minus one. The low pass is 1 at zero frequency and 0 at half
        // the rate, so a low shelf goes from the full factor down to 1, and a high shelf the other
        // way round. For 12.032 dB the factor is 3.996 and gain is 2.996.
        h *= shelf.highShelf ? 1.0 + gain * (1.0 - lowPass) : 1.0 + gain * lowPass;
    }
    return std::abs (h);
}

// In-place radix-2 transform without scaling; the length must be a power of two. The first loop
// puts the samples into bit-reversed order (of 8 samples, 1 trades places with 4 and 3 with 6),
// and the second combines blocks of doubling length.
void fft (std::vector<std::complex<double>>& x)
{
    const size_t n = x.size();
    for (size_t i = 1, j = 0; i < n; ++i)
    {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        // Both indices of a pair come up in turn, and swapping at each would undo the exchange.
        if (i < j)
            std::swap (x[i], x[j]);
    }

    for (size_t len = 2; len <= n; len <<= 1)
    {
        const auto w = std::polar (1.0, -2.0 * std::numbers::pi / static_cast<double> (len));
        for (size_t i = 0; i < n; i += len)
        {
            std::complex<double> wk = 1.0;
            for (size_t k = 0; k < len / 2; ++k)
            {
                const auto a = x[i + k];
                const auto b = x[i + k + len / 2] * wk;
                x[i + k] = a + b;
                x[i + k + len / 2] = a - b;
                wk *= w;
            }
        }
    }
}

// Welch estimate of the power spectral density (per bin, normalised so that white noise of
// variance v reads v in every bin), Hann window, no overlap.
std::vector<double> powerSpectrum (NoiseSource& noise, size_t segmentLength, int segments)
{
    std::vector<double> window (segmentLength);
    double windowPower = 0.0;
    for (size_t i = 0; i < segmentLength; ++i)
    {
        window[i] = 0.5 - 0.5 * std::cos (2.0 * std::numbers::pi * static_cast<double> (i) / static_cast<double> (segmentLength));
        windowPower += window[i] * window[i];
    }

    // Let the slowest shelf settle first.
    for (size_t i = 0; i < segmentLength; ++i)
        noise.next();

    // Half the bins are enough, because the spectrum of a real signal is mirrored in the upper
    // half.
    std::vector<double> psd (segmentLength / 2, 0.0);
    std::vector<std::complex<double>> buffer (segmentLength);
    for (int s = 0; s < segments; ++s)
    {
        for (size_t i = 0; i < segmentLength; ++i)
            buffer[i] = static_cast<double> (noise.next()) * window[i];
        fft (buffer);
        // White noise of variance v gives each bin an expected power of v times the sum of the
        // squared window, so dividing by windowPower leaves v. Dividing by segments turns the sum
        // into a mean.
        for (size_t k = 0; k < psd.size(); ++k)
            psd[k] += std::norm (buffer[k]) / (windowPower * segments);
    }
    return psd;
}

double bandAverage (const std::vector<double>& values, size_t first, size_t last)
{
    // Both ends are included. last must be a valid index and not below first, since the count is
    // unsigned.
    double sum = 0.0;
    for (size_t k = first; k <= last; ++k)
        sum += values[k];
    return sum / static_cast<double> (last - first + 1);
}

// The corner a shelf's stored coefficient stands for.
double cornerOf (float coeff, double sampleRate)
{
    // The stored coefficient is g / (1 + g) with g = tan (pi fc / fs), so c / (1 - c) recovers g
    // and the arctangent the corner. At 44100 Hz a corner of 54.86 Hz has g = 0.003908 and c =
    // 0.003893.
    const double c = static_cast<double> (coeff);
    return std::atan (c / (1.0 - c)) * sampleRate / std::numbers::pi;
}
} // namespace

TEST (NoiseSource, FirstValuesAfterPrepare)
{
    struct Case
    {
        double sampleRate;
        bool mk2;
        float values[4];
    };
    // These values pin the whole chain of generator, shelves and output gain, so a change to any
    // of them, or to the order of the draws, shows up here.
    const Case cases[] = {
        { 44100.0, false, { -0.055694591f, 0.048056677f, -0.017299984f, -0.0054580802f } },
        { 48000.0, true, { -0.047353283f, 0.012038128f, 0.0085717300f, -0.010523634f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.mk2 ? "Mark II" : "Mark I");
        NoiseSource n = preparedNoise (c.sampleRate, c.mk2);
        for (float v : c.values)
            EXPECT_FLOAT_EQ (n.next(), v);
    }
}

TEST (NoiseSource, DrawsTwoValuesForEveryPair)
{
    // Unshaped: the Box-Muller pair from the first two xorshift steps of the voice's seed.
    NoiseSource n;
    n.seed = 0x9e3779b9u;

    EXPECT_FLOAT_EQ (n.next(), -0.26103249f);   // the cosine half
    EXPECT_EQ (n.seed, 0xe02e553eu);
    EXPECT_TRUE (n.hasCached);

    EXPECT_FLOAT_EQ (n.next(), 0.25872365f);    // the sine half, without a new draw
    EXPECT_EQ (n.seed, 0xe02e553eu);
    EXPECT_FALSE (n.hasCached);

    EXPECT_FLOAT_EQ (n.next(), -0.10588551f);
    EXPECT_EQ (n.seed, 0x183a8b5u);
}

TEST (NoiseSource, TheLargestDrawGivesAFiniteValue)
{
    // 0xd66cbce7 steps to 0x7fffffff, which reads as exactly 1 and puts the logarithm's
    // argument just above 1.
    NoiseSource n;
    n.seed = 0xd66cbce7u;
    const float first = n.next();
    EXPECT_TRUE (std::isfinite (first));
    // Box-Muller takes the square root of -2 ln u, which is not a number for u above 1. The radius
    // has to be held at 0 instead. The next call returns the cached half of the same pair, so it
    // is checked too.
    EXPECT_EQ (first, 0.0f);
    EXPECT_TRUE (std::isfinite (n.next()));
}

TEST (NoiseSource, UnshapedNoiseIsGaussianWithThePowerOfUniformNoise)
{
    NoiseSource n;
    n.seed = 0x9e3779b9u;

    constexpr int count = 1'000'000;
    double sum = 0.0, sumSquares = 0.0, sumFourth = 0.0, peak = 0.0;
    int withinOneSigma = 0;
    // Uniform noise from -1 to 1 has variance 1/3, so sigma is about 0.577 and the peak limit of
    // 4.3 below is about 7.4 sigma.
    const double sigma = 1.0 / std::sqrt (3.0);
    for (int i = 0; i < count; ++i)
    {
        const double x = static_cast<double> (n.next());
        sum += x;
        sumSquares += x * x;
        sumFourth += x * x * x * x;
        peak = std::max (peak, std::abs (x));
        withinOneSigma += std::abs (x) <= sigma ? 1 : 0;
    }

    const double mean = sum / count;
    const double variance = sumSquares / count - mean * mean;
    EXPECT_NEAR (mean, 0.0, 0.003);
    EXPECT_NEAR (variance, 1.0 / 3.0, 0.003);
    // Dividing by the squared variance removes the scale, so this tests only the shape of the
    // distribution.
    EXPECT_NEAR (sumFourth / count / (variance * variance), 3.0, 0.03);   // uniform noise: 1.8
    EXPECT_NEAR (static_cast<double> (withinOneSigma) / count, 0.6827, 0.002);
    EXPECT_LT (peak, 4.3);
}

TEST (NoiseSource, ShelvesShapeTheSpectrumOfEachModel)
{
    constexpr double sampleRate = 48000.0;
    // Bins are 0.73 Hz wide at this length, so even the band from 1 to 6 Hz averages bins 1 to 8.
    // Much shorter segments could not resolve the 10 Hz shelf.
    constexpr size_t segmentLength = 1 << 16;
    const double binHz = sampleRate / segmentLength;
    const double whiteDensity = 1.0 / 3.0;

    struct Band
    {
        double fromHz;
        double toHz;
    };
    const Band bands[] = { { 1.0, 6.0 }, { 25.0, 35.0 }, { 180.0, 220.0 }, { 2000.0, 2200.0 },
                           { 9000.0, 9500.0 }, { 19000.0, 20000.0 } };

    for (const ColourSpec* colour : { &kMk1Colour, &kMk2Colour })
    {
        SCOPED_TRACE (colour->mk2 ? "Mark II" : "Mark I");
        NoiseSource n = preparedNoise (sampleRate, colour->mk2);
        const auto psd = powerSpectrum (n, segmentLength, 96);

        for (const auto& band : bands)
        {
            SCOPED_TRACE (testing::Message() << band.fromHz << " to " << band.toHz << " Hz");
            const auto first = static_cast<size_t> (band.fromHz / binHz);
            const auto last = static_cast<size_t> (band.toHz / binHz);

            // Only the bins of this band are filled, as bandAverage reads no others. Measured and
            // expected values are both averaged as power before the conversion to decibels, so a
            // slope inside the band affects them alike.
            std::vector<double> expected (psd.size());
            for (size_t k = first; k <= last; ++k)
                expected[k] = whiteDensity * std::pow (colourMagnitude (*colour, static_cast<double> (k) * binHz, sampleRate), 2.0);

            const double measuredDb = 10.0 * std::log10 (bandAverage (psd, first, last));
            const double expectedDb = 10.0 * std::log10 (bandAverage (expected, first, last));
            EXPECT_NEAR (measuredDb, expectedDb, 0.6);
        }
    }
}

TEST (NoiseSource, CornersAreClampedBelowTheNyquistFrequency)
{
    struct Case
    {
        double sampleRate;
        bool mk2;
        double highShelfHz;
    };
    // Each model has one rate where the clamp acts and one where it does not: 0.49 * 32000 = 15680
    // lies below 15880.4, while 0.49 * 44100 = 21609 lies above. Unclamped, 10719.4 Hz at a rate
    // of 21000 Hz would be past the Nyquist frequency, where the tangent turns negative.
    const Case cases[] = {
        { 32000.0, false, 0.49 * 32000.0 }, { 44100.0, false, 15880.4 },
        { 21000.0, true, 0.49 * 21000.0 },  { 22050.0, true, 10719.4 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.sampleRate << (c.mk2 ? " Mark II" : " Mark I"));
        const NoiseSource n = preparedNoise (c.sampleRate, c.mk2);
        EXPECT_NEAR (cornerOf (n.coeff3, c.sampleRate), c.highShelfHz, 0.01);
    }

    const NoiseSource mk1 = preparedNoise (44100.0, false);
    EXPECT_NEAR (cornerOf (mk1.coeff1, 44100.0), 54.86, 0.01);
    EXPECT_NEAR (cornerOf (mk1.coeff2, 44100.0), 797.29, 0.01);
    EXPECT_FLOAT_EQ (mk1.gain1, static_cast<float> (std::pow (10.0, 12.032 / 20.0) - 1.0));
    EXPECT_FLOAT_EQ (mk1.outputGain, 0.218f);

    const NoiseSource mk2 = preparedNoise (44100.0, true);
    EXPECT_NEAR (cornerOf (mk2.coeff1, 44100.0), 10.0, 0.01);
    EXPECT_FLOAT_EQ (mk2.gain3, static_cast<float> (std::pow (10.0, -12.826 / 20.0) - 1.0));
    EXPECT_FLOAT_EQ (mk2.outputGain, 0.29512f);
}

TEST (NoiseSource, ChangingTheColourKeepsTheGeneratorAndTheStates)
{
    NoiseSource n = preparedNoise (44100.0, false);
    // An odd number of calls leaves the second half of a pair in the cache, so the checks after
    // the switch can tell whether it was kept.
    for (int i = 0; i < 101; ++i)
        n.next();

    const NoiseSource before = n;
    n.updateColour();   // same inputs: nothing changes
    EXPECT_EQ (n.coeff1, before.coeff1);
    EXPECT_EQ (n.gain3, before.gain3);

    n.colourMk2 = true;
    n.updateColour();
    // The switch may happen while the noise is sounding. Clearing the filter states would make the
    // output jump, and touching the seed or cache would break the sequence.
    EXPECT_EQ (n.seed, before.seed);
    EXPECT_EQ (n.cached, before.cached);
    EXPECT_EQ (n.hasCached, before.hasCached);
    EXPECT_EQ (n.state1, before.state1);
    EXPECT_EQ (n.state2, before.state2);
    EXPECT_EQ (n.state3, before.state3);
    EXPECT_NE (n.coeff1, before.coeff1);
    EXPECT_EQ (n.outputGain, 0.29512f);

    n.colourMk2 = false;
    n.updateColour();
    // Exact equality shows that the coefficients depend on the current model and rate alone, with
    // no trace of the model in between.
    EXPECT_EQ (n.coeff1, before.coeff1);
    EXPECT_EQ (n.coeff3, before.coeff3);
    EXPECT_EQ (n.gain2, before.gain2);
    EXPECT_EQ (n.outputGain, before.outputGain);

    // A new rate recomputes the coefficients.
    n.sampleRate = 96000.0;
    n.updateColour();
    EXPECT_NE (n.coeff2, before.coeff2);
}
