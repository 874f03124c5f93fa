#include "OscillatorTestSupport.h"

#include <cmath>
#include <numbers>

namespace jq04::test
{

const float kTriangleMk2Frequencies[68] = {
    43.8215f, 46.4817f, 49.2086f, 52.1172f, 55.2209f, 58.5241f, 62.0301f, 65.7296f,
    69.6322f, 73.7110f, 78.1203f, 82.7032f, 87.6430f, 92.9634f, 98.4171f, 104.2431f,
    110.4510f, 117.0579f, 124.0601f, 131.4701f, 139.2644f, 147.4221f, 156.2536f, 165.4203f,
    175.3007f, 185.9268f, 196.8343f, 208.4863f, 220.9020f, 234.1159f, 248.1202f, 262.9403f,
    278.5289f, 294.8441f, 312.5072f, 330.8406f, 350.6014f, 371.8848f, 393.7015f, 416.9726f,
    441.8040f, 468.2318f, 496.2820f, 525.8805f, 557.1044f, 589.7376f, 625.0144f, 661.6813f,
    701.2028f, 743.7697f, 787.4030f, 834.0150f, 883.6820f, 936.5420f, 992.5640f, 1051.8492f,
    1114.2087f, 1179.4753f, 1250.0289f, 1323.4733f, 1402.4056f, 1487.5393f, 1574.8059f, 1668.0299f,
    1767.3640f, 1873.0839f, 1985.1281f, 2103.6982f,
};

const float kPwmFrequencies[69] = {
    43.9993f, 46.6695f, 49.4044f, 52.3265f, 55.4409f, 58.7618f, 62.2845f, 66.0057f,
    69.8985f, 73.9893f, 78.4274f, 83.0254f, 87.7770f, 93.3204f, 98.8042f, 104.6542f,
    110.8909f, 117.5142f, 124.5617f, 131.9989f, 139.8247f, 148.0108f, 156.8787f, 166.0860f,
    176.0067f, 186.6914f, 197.6393f, 209.3446f, 221.8063f, 235.0698f, 249.1519f, 264.0138f,
    279.6735f, 296.0609f, 313.7852f, 332.2030f, 352.0475f, 373.4124f, 395.3208f, 418.7147f,
    443.6373f, 470.1733f, 498.3182f, 528.0912f, 559.3971f, 592.1707f, 627.6572f, 664.4892f,
    704.1644f, 746.8885f, 790.7153f, 837.5021f, 887.3903f, 940.4536f, 996.7609f, 1056.2693f,
    1118.9066f, 1184.4634f, 1255.3738f, 1329.0396f, 1408.3884f, 1493.8611f, 1581.5181f, 1675.1016f,
    1774.8849f, 1774.8848f, 1881.0212f, 1993.6178f, 2112.6140f,
};

const float kPwmWidths[5] = { 0.1445f, 0.2235f, 0.3025f, 0.3815f, 0.4605f };

std::vector<float> cycleFromHarmonics (double mean, const std::vector<std::complex<double>>& harmonics)
{
    std::vector<float> cycle (N);
    for (int s = 0; s < N; ++s)
    {
        double y = mean;
        for (size_t k = 1; k < harmonics.size(); ++k)
        {
            const double angle = 2.0 * std::numbers::pi * (double) ((k * (size_t) s) % N) / N;
            y += harmonics[k].real() * std::cos (angle) + harmonics[k].imag() * std::sin (angle);
        }
        cycle[(size_t) s] = static_cast<float> (y);
    }
    return cycle;
}

std::vector<float> naiveSawtooth()
{
    std::vector<float> cycle (N);
    for (int s = 0; s < N; ++s)
        cycle[(size_t) s] = static_cast<float> (2.0 * (s + 0.5) / N - 1.0);
    return cycle;
}

std::complex<double> harmonicOf (const float* samples, int k)
{
    double a = 0.0, b = 0.0;
    for (int s = 0; s < N; ++s)
    {
        const double angle = 2.0 * std::numbers::pi * (double) (((size_t) k * (size_t) s) % N) / N;
        a += static_cast<double> (samples[s]) * std::cos (angle);
        b += static_cast<double> (samples[s]) * std::sin (angle);
    }
    return { a * 2.0 / N, b * 2.0 / N };
}

std::vector<float> repeatCycle (const std::vector<float>& cycle, int count)
{
    std::vector<float> out;
    out.reserve (cycle.size() * (size_t) count);
    for (int i = 0; i < count; ++i)
        out.insert (out.end(), cycle.begin(), cycle.end());
    return out;
}

std::shared_ptr<WavetableOsc::Tables> buildOscTables (double sampleRate, const float* cycles)
{
    auto t = std::make_shared<WavetableOsc::Tables>();
    t->sampleRate = sampleRate;
    t->numCycles = 68;
    t->cycleFrequencies = kTriangleMk2Frequencies;
    t->build (cycles);
    computeFundamentals (cycles, t->numCycles, t->fundamentalAmp);
    return t;
}

std::shared_ptr<WavetablePwm::Tables> buildPwmTables (double sampleRate, const float* componentA, const float* componentB)
{
    auto t = std::make_shared<WavetablePwm::Tables>();
    t->sampleRate = sampleRate;
    t->numCycles = 69;
    t->numWidths = 5;
    t->cycleFrequencies = kPwmFrequencies;
    t->widths = kPwmWidths;
    t->build (componentA, componentB);
    return t;
}

std::vector<double> windowedSpectrum (const std::vector<double>& block)
{
    const size_t size = block.size();
    std::vector<double> windowed (size);
    double windowSum = 0.0;
    for (size_t i = 0; i < size; ++i)
    {
        const double x = 2.0 * std::numbers::pi * (double) i / (double) size;
        const double w = 0.35875 - 0.48829 * std::cos (x) + 0.14128 * std::cos (2 * x) - 0.01168 * std::cos (3 * x);
        windowed[i] = block[i] * w;
        windowSum += w;
    }

    std::vector<double> cosTable (size), sinTable (size);
    for (size_t i = 0; i < size; ++i)
    {
        cosTable[i] = std::cos (2.0 * std::numbers::pi * (double) i / (double) size);
        sinTable[i] = std::sin (2.0 * std::numbers::pi * (double) i / (double) size);
    }

    std::vector<double> magnitude (size / 2 + 1);
    for (size_t bin = 0; bin <= size / 2; ++bin)
    {
        double re = 0.0, im = 0.0;
        size_t index = 0;
        for (size_t i = 0; i < size; ++i)
        {
            re += windowed[i] * cosTable[index];
            im += windowed[i] * sinTable[index];
            index = (index + bin) % size;
        }
        magnitude[bin] = 2.0 * std::hypot (re, im) / windowSum;
    }
    return magnitude;
}

} // namespace jq04::test
