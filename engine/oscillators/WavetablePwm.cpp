#include "oscillators/WavetablePwm.h"

#include "data/RecordedWaveforms.h"
#include "oscillators/WavetableCache.h"

#include <cmath>
#include <functional>
#include <numbers>

namespace jq04
{

namespace
{

std::mutex pwmCacheMutex;

constexpr double kLowNoteHz = 48.0;   // at and below: latched width and harmonic correction

} // namespace

void WavetablePwm::Tables::buildLevels (const float* componentA, const float* componentB)
{
    constexpr int N = kWavetableCycleLength;
    fillHarmonicLimits (harmonicLimit);

    const auto cycles = static_cast<size_t> (numCycles);
    const auto columns = static_cast<size_t> (numWidths);
    firstLevel.assign (cycles, 0);
    levelCount.assign (cycles, 0);
    computeLevelRanges (cycleFrequencies, numCycles, sampleRate, harmonicLimit, firstLevel.data(), levelCount.data());

    maxHarmonic.assign (cycles, 0);
    for (size_t n = 0; n < cycles; ++n)
        maxHarmonic[n] = std::min (harmonicLimit[firstLevel[n]], kHighestHarmonic);

    levelOffset.assign (cycles * columns, 0);
    int64_t sum = 0;
    for (size_t n = 0; n < cycles; ++n)
        for (size_t c = 0; c < columns; ++c)
        {
            levelOffset[n * columns + c] = sum;
            sum += (int64_t) levelCount[n] * N;
        }
    halfSize = sum;
    levelData.assign ((size_t) (2 * halfSize), 0.0f);

    constexpr size_t harmonics = std::size (kPwmCorrectionHarmonics);
    correctionCos.assign (cycles * columns * harmonics, 0.0f);
    correctionSin.assign (cycles * columns * harmonics, 0.0f);

    std::vector<LevelSignal> signals;
    signals.reserve (cycles * columns * 2);
    for (size_t n = 0; n < cycles; ++n)
        for (size_t t = 0; t < 2 * columns; ++t)
        {
            const bool isA = t < columns;
            const size_t slot = n * columns + t % columns;
            LevelSignal signal;
            signal.samples = (isA ? componentA : componentB) + slot * N;
            signal.levels = levelData.data() + levelOffset[slot] + (isA ? 0 : halfSize);
            signal.firstLevel = firstLevel[n];
            signal.levelCount = levelCount[n];
            if (isA)
            {
                signal.correctionCos = correctionCos.data() + slot * harmonics;
                signal.correctionSin = correctionSin.data() + slot * harmonics;
            }
            signals.push_back (signal);
        }

    buildHarmonicLevels (signals, harmonicLimit);
}

void WavetablePwm::Tables::build (const float* componentA, const float* componentB)
{
    buildLevels (componentA, componentB);
    logFrequencies = frequencyLogs (cycleFrequencies, numCycles);

    const auto columns = static_cast<size_t> (numWidths);
    fundamentalAmp.assign ((size_t) numCycles * columns, 0.0f);
    for (size_t n = 0; n < (size_t) numCycles; ++n)
        for (size_t c = 0; c < columns; ++c)
        {
            const size_t slot = n * columns + c;
            const auto binA = fundamentalBin (componentA + slot * kWavetableCycleLength);
            const auto binB = fundamentalBin (componentB + slot * kWavetableCycleLength);
            const double theta = -2.0 * std::numbers::pi * static_cast<double> (widths[c]);
            fundamentalAmp[slot] = static_cast<float> (fundamentalAmplitude (binA + binB * std::polar (1.0, theta)));
        }
}

std::shared_ptr<const WavetablePwm::Tables> WavetablePwm::getTables (double sampleRate, const float* frequencies,
                                                                     const float* widths, const float* componentA,
                                                                     const float* componentB)
{
    static std::map<RecordedDataKey, std::shared_ptr<Tables>, RecordedDataKeyLess> tableCache;

    return fetchTables (pwmCacheMutex, tableCache, RecordedDataKey { componentA, sampleRate }, [&] (Tables& t)
    {
        t.sampleRate = sampleRate;
        t.numCycles = kNumPwmCycles;
        t.numWidths = kNumPwmWidths;
        t.cycleLength = kWavetableCycleLength;
        t.cycleFrequencies = frequencies;
        t.widths = widths;
        t.build (componentA, componentB);
    });
}

inline double WavetablePwm::readShifted (const ReadState& state, int pairIndex, int column) const
{
    const Tables& t = *tables;
    const auto slot = (size_t) (state.cycle[pairIndex] * t.numWidths + column);
    const float* level = t.levelData.data() + t.levelOffset[slot] + (int64_t) state.storedLevel[pairIndex] * kWavetableCycleLength;
    return readLevel (level, state.shifted);
}

inline double WavetablePwm::readDirect (const ReadState& state, int pairIndex, int column) const
{
    const Tables& t = *tables;
    const auto slot = (size_t) (state.cycle[pairIndex] * t.numWidths + column);
    const float* level = t.levelData.data() + t.halfSize + t.levelOffset[slot]
                       + (int64_t) state.storedLevel[pairIndex] * kWavetableCycleLength;
    return readLevel (level, state.direct);
}

inline bool WavetablePwm::keepsHarmonic (const ReadState& state, int pairIndex, int harmonicIndex) const
{
    const Tables& t = *tables;
    const auto cycle = (size_t) state.cycle[pairIndex];
    const int kept = std::min (t.harmonicLimit[t.firstLevel[cycle] + state.storedLevel[pairIndex]], t.maxHarmonic[cycle]);
    return kept >= kPwmCorrectionHarmonics[harmonicIndex];
}

inline double WavetablePwm::correctionCos (const ReadState& state, int pairIndex, int column, int harmonicIndex) const
{
    if (! keepsHarmonic (state, pairIndex, harmonicIndex))
        return 0.0;
    const Tables& t = *tables;
    return t.correctionCos[(size_t) ((state.cycle[pairIndex] * t.numWidths + column) * 4 + harmonicIndex)];
}

inline double WavetablePwm::correctionSin (const ReadState& state, int pairIndex, int column, int harmonicIndex) const
{
    if (! keepsHarmonic (state, pairIndex, harmonicIndex))
        return 0.0;
    const Tables& t = *tables;
    return t.correctionSin[(size_t) ((state.cycle[pairIndex] * t.numWidths + column) * 4 + harmonicIndex)];
}

float WavetablePwm::render (double phase, double frequency, double width)
{
    const Tables& t = *tables;
    const double f = std::max (1.0, frequency);
    const double g = 0.48 * t.sampleRate / f;
    search.use (&t);
    const int d = search.levelOf (t.harmonicLimit, g);

    const CyclePair pair = findCyclePair (t.cycleFrequencies, t.logFrequencies.data(), t.numCycles, f, search);
    const double w = pair.weight;

    // Width columns; outside the recorded widths the outer column plays unchanged.
    const float* W = t.widths;
    const int lastColumn = t.numWidths - 1;
    int k = 0;
    while (k < lastColumn && width >= static_cast<double> (W[k + 1]))
        ++k;
    const int k2 = k < lastColumn ? k + 1 : k;
    double wc = 0.0;
    if (k2 != k)
    {
        const double tc = (width - static_cast<double> (W[k])) / static_cast<double> (W[k2] - W[k]);
        wc = tc < 0.0 ? 0.0 : std::min (1.0, tc);
    }

    ReadState state;
    state.cycle[0] = pair.lower;
    state.cycle[1] = pair.upper;
    for (int p = 0; p < 2; ++p)
    {
        const auto cycle = (size_t) state.cycle[p];
        state.storedLevel[p] = storedLevel (d, t.firstLevel[cycle], t.levelCount[cycle]);
    }
    state.direct = readPointFor (phase);

    if (phase < lastPhase || lastPhase < 0.0)
    {
        latchedWidth = width;
        quantisedWidth = std::floor (width * 256.0 + 0.5) / 256.0;
    }
    lastPhase = phase;

    const bool low = f <= kLowNoteHz;

    double shiftedPhase = phase + (low ? latchedWidth : width);
    while (shiftedPhase >= 1.0)
        shiftedPhase -= 1.0;
    state.shifted = readPointFor (shiftedPhase);

    // The same bilinear blend, over columns by wc and over the cycle pair by w, for every term.
    const auto blend = [&] (auto&& term)
    {
        return lerp (lerp (term (0, k), term (0, k2), wc), lerp (term (1, k), term (1, k2), wc), w);
    };

    double out = blend ([&] (int p, int col) { return readDirect (state, p, col); })
               + blend ([&] (int p, int col) { return readShifted (state, p, col); });

    if (low)
    {
        double quantisedPhase = phase + quantisedWidth;
        while (quantisedPhase >= 1.0)
            quantisedPhase -= 1.0;

        for (int j = 0; j < 4; ++j)
        {
            const double L = kPwmCorrectionHarmonics[j];
            if (L > g)
                break;

            const double V = blend ([&] (int p, int col) { return correctionCos (state, p, col, j); });
            const double S = blend ([&] (int p, int col) { return correctionSin (state, p, col, j); });
            if (V != 0.0 || S != 0.0)
            {
                const double toQuantised = 2.0 * std::numbers::pi * L * quantisedPhase;
                const double fromLatched = 2.0 * std::numbers::pi * L * shiftedPhase;
                out += (V * std::cos (toQuantised) + S * std::sin (toQuantised))
                     - (V * std::cos (fromLatched) + S * std::sin (fromLatched));
            }
        }
    }

    if (spurs != nullptr)
    {
        const double amp = blend ([&] (int p, int col)
                                  { return (double) t.fundamentalAmp[(size_t) (state.cycle[p] * t.numWidths + col)]; });
        out += static_cast<double> (spurs->process (f, amp));
    }

    return static_cast<float> (out);
}

} // namespace jq04
