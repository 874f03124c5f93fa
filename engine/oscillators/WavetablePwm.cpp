/*
 * Builds the cached sets of the pulse-width wave and does the per-oscillator work behind its
 * render template. Building lays out the levels of components A and B in one block, analyses a few
 * harmonics of A for low notes and stores the fundamental's amplitude for each slot, a pair of
 * cycle and width column. Playing goes through find, which turns frequency, harmonic room and
 * width into row pointers, and then, at low notes, through the correction, which uses the same
 * find result. A set must be installed before render is called.
 */
#include "oscillators/WavetablePwm.h"

#include "data/RecordedWaveforms.h"
#include "oscillators/WavetableCache.h"

#include <cmath>
#include <limits>
#include <functional>
#include <numbers>

namespace jq04
{

namespace
{

std::mutex pwmCacheMutex;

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
    // A cycle's first stored level has its highest harmonic limit, since the limits never increase
    // from level to level.
    for (size_t n = 0; n < cycles; ++n)
        maxHarmonic[n] = std::min (harmonicLimit[firstLevel[n]], kHighestHarmonic);

    levelOffset.assign (cycles * columns, 0);
    int64_t sum = 0;
    for (size_t n = 0; n < cycles; ++n)
        for (size_t c = 0; c < columns; ++c)
        {
            // Offsets count floats within one component's half, and all columns of a cycle take
            // equal space. With 3 levels in cycle 0, its column 1 starts at 3 * N. Component B
            // uses the same offsets plus halfSize.
            levelOffset[n * columns + c] = sum;
            sum += (int64_t) levelCount[n] * N;
        }
    halfSize = sum;
    levelData.assign ((size_t) (2 * halfSize), 0.0f);

    constexpr size_t harmonics = std::size (kPwmCorrectionHarmonics);
    correctionCos.assign (cycles * columns * harmonics, 0.0f);
    correctionSin.assign (cycles * columns * harmonics, 0.0f);

    // The signals keep raw pointers into levelData, correctionCos and correctionSin, so all three
    // must have their final size before this loop and must not be resized until
    // buildHarmonicLevels returns.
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
            // Only A needs the correction coefficients, because only A is read at a phase that
            // depends on the width.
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
            // Turning B back by the width gives the same magnitude as moving A forward by it,
            // since the two sums differ only by a common rotation. A width of 0.5 gives -pi, so
            // binB enters negated.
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
        // These fields come before build, which reads all of them except cycleLength.
        t.sampleRate = sampleRate;
        t.numCycles = kNumPwmCycles;
        t.numWidths = kNumPwmWidths;
        t.cycleLength = kWavetableCycleLength;
        t.cycleFrequencies = frequencies;
        t.widths = widths;
        t.build (componentA, componentB);
    });
}

WavetablePwm::LaneRead WavetablePwm::find (double f, double g, double width)
{
    const Tables& t = *tables;
    LaneRead read;
    read.harmonicRoom = g;
    // This must precede both searches: it drops ranges found in another set, which could otherwise
    // return an index that does not fit this one.
    search.use (&t);
    const int d = search.levelOf (t.harmonicLimit, g);

    const int e = search.lowerCycle (t.cycleFrequencies, t.numCycles, f);
    // At the last cycle both indices are equal and paired is false. Render then leaves the pair
    // weight at 0 and never uses the division by the zero log difference.
    const int e2 = e < t.numCycles - 1 ? e + 1 : e;
    read.cycle[0] = e;
    read.cycle[1] = e2;
    read.paired = e2 != e;
    read.lowerLog = t.logFrequencies[(size_t) e];
    read.upperLog = t.logFrequencies[(size_t) e2];
    read.fFrom = search.lowerFrom;
    read.fTo = search.lowerTo;
    read.gFrom = search.levelFrom;
    read.gTo = search.levelTo;

    // Width columns; outside the recorded widths the outer column plays unchanged. The scan
    // passes every width up to its column, so another width keeps the column from the
    // largest of them up to the next one.
    const float* W = t.widths;
    const int lastColumn = t.numWidths - 1;
    int k = 0;
    read.widthFrom = -std::numeric_limits<double>::infinity();
    while (k < lastColumn && width >= static_cast<double> (W[k + 1]))
    {
        ++k;
        read.widthFrom = std::max (read.widthFrom, static_cast<double> (W[k]));
    }
    read.widthTo = k < lastColumn ? static_cast<double> (W[k + 1]) : std::numeric_limits<double>::infinity();

    const int k2 = k < lastColumn ? k + 1 : k;
    read.column[0] = k;
    read.column[1] = k2;
    // In the last column columnSpan is 0, and this flag keeps render from using the quotient.
    // Below the first width k stays 0 and render clamps the weight to 0.
    read.twoColumns = k2 != k;
    read.columnBase = static_cast<double> (W[k]);
    read.columnSpan = static_cast<double> (W[k2] - W[k]);

    for (int p = 0; p < 2; ++p)
    {
        const auto cycle = (size_t) read.cycle[p];
        read.storedLevel[p] = storedLevel (d, t.firstLevel[cycle], t.levelCount[cycle]);

        for (int c = 0; c < 2; ++c)
        {
            const auto slot = (size_t) (read.cycle[p] * t.numWidths + read.column[c]);
            // The stored level counts from the cycle's own first level, so it indexes rows
            // directly from the slot's offset. This row belongs to A; the same row of B lies
            // halfSize further on.
            const float* shiftedRow = t.levelData.data() + t.levelOffset[slot] + (int64_t) read.storedLevel[p] * kWavetableCycleLength;
            read.shifted[p][c] = shiftedRow;
            read.direct[p][c] = shiftedRow + t.halfSize;
            read.amp[p][c] = t.fundamentalAmp[slot];
        }
    }
    return read;
}

// A harmonic that the chosen level leaves out is not in the row being played, so correcting it
// would add a tone instead of moving one.
bool WavetablePwm::keepsHarmonic (const LaneRead& read, int pairIndex, int harmonicIndex) const
{
    const Tables& t = *tables;
    const auto cycle = (size_t) read.cycle[pairIndex];
    const int kept = std::min (t.harmonicLimit[t.firstLevel[cycle] + read.storedLevel[pairIndex]], t.maxHarmonic[cycle]);
    return kept >= kPwmCorrectionHarmonics[harmonicIndex];
}

double WavetablePwm::correctionCos (const LaneRead& read, int pairIndex, int column, int harmonicIndex) const
{
    if (! keepsHarmonic (read, pairIndex, harmonicIndex))
        return 0.0;
    const Tables& t = *tables;
    // The stride of 4 has to equal the size of kPwmCorrectionHarmonics, which buildLevels uses to
    // lay out these arrays.
    return t.correctionCos[(size_t) ((read.cycle[pairIndex] * t.numWidths + read.column[column]) * 4 + harmonicIndex)];
}

double WavetablePwm::correctionSin (const LaneRead& read, int pairIndex, int column, int harmonicIndex) const
{
    if (! keepsHarmonic (read, pairIndex, harmonicIndex))
        return 0.0;
    const Tables& t = *tables;
    return t.correctionSin[(size_t) ((read.cycle[pairIndex] * t.numWidths + read.column[column]) * 4 + harmonicIndex)];
}

void WavetablePwm::addLowNoteCorrection (const LaneRead& read, double phase, double shiftedPhase, double pairWeight,
                                         double columnWeight, double quantised, double& out) const
{
    // For example, width 0.3 is quantised to 77 / 256 = 0.30078; at phase 0.9 the sum 1.20078
    // wraps to 0.20078.
    double quantisedPhase = phase + quantised;
    while (quantisedPhase >= 1.0)
        quantisedPhase -= 1.0;

    const auto blend = [&] (auto&& term)
    {
        return lerp (lerp (term (0, 0), term (0, 1), columnWeight), lerp (term (1, 0), term (1, 1), columnWeight), pairWeight);
    };

    for (int j = 0; j < 4; ++j)
    {
        const double L = kPwmCorrectionHarmonics[j];
        // Leaving the loop skips every later harmonic too, which relies on the list being in
        // ascending order. At 48 Hz and a 48 kHz rate the room is 0.48 * 48000 / 48 = 480
        // harmonics.
        if (L > read.harmonicRoom)
            break;

        const double V = blend ([&] (int p, int c) { return correctionCos (read, p, c, j); });
        const double S = blend ([&] (int p, int c) { return correctionSin (read, p, c, j); });
        if (V != 0.0 || S != 0.0)
        {
            const double toQuantised = 2.0 * std::numbers::pi * L * quantisedPhase;
            const double fromLatched = 2.0 * std::numbers::pi * L * shiftedPhase;
            // Adds the harmonic at the quantised width and takes away the copy already in out from
            // the latched width. When both widths agree the two parts cancel.
            out += (V * std::cos (toQuantised) + S * std::sin (toQuantised))
                 - (V * std::cos (fromLatched) + S * std::sin (fromLatched));
        }
    }
}

float WavetablePwm::render (double phase, double frequency, double width)
{
    // This row cache starts empty on every call, so find runs each time; what lasts between
    // samples is the search member and the latch, whose references write back to this oscillator.
    // The latch members are all doubles, so their order here matters.
    RowCache<double> rows;
    return render<double> ([this] (int) -> WavetablePwm& { return *this; }, spurs, rows, { lastPhase, latchedWidth, quantisedWidth },
                           true, tables->sampleRate, phase, frequency, width);
}

} // namespace jq04
