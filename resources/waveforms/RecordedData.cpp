/*
 * Builds the complete set of recorded tables in memory from the circuit models and the printed
 * frequency and width lists. For each listed frequency, and for PWM each width as well, a model
 * shapes one cycle in double precision, which is then scaled to a set peak, rounded to millionths
 * with a sum of zero and appended as floats to one flat array. The nesting of the loops therefore
 * fixes the layout of the stored arrays. The noise loop comes from its own generator and only
 * needs converting to floats.
 */
#include "RecordedData.h"

#include "CircuitModels.h"
#include "NoiseFloorLoop.h"
#include "PrintedTables.h"
#include "SixDecimals.h"

#include <algorithm>
#include <cmath>

namespace waveforms
{
namespace
{

constexpr const char* kWaveNames[] = { "Triangle", "Square", "Sawtooth", "Pulse" };

// Starts from zero, so an empty or silent cycle yields 0. quantiseCycle divides by this peak, so a
// cycle passed there needs a sample other than zero.
double largestMagnitude (const std::vector<double>& x)
{
    double peak = 0;
    for (const auto v : x)
        peak = std::max (peak, std::abs (v));
    return peak;
}

// Scales a zero-mean cycle so that its largest magnitude is exactly peakMicros millionths and
// rounds it to six decimals with an exact sum of zero.
std::vector<float> quantiseCycle (const std::vector<double>& cycle, double peak, std::int64_t peakMicros)
{
    // With a peak of 0.8 and 1000000 millionths the scale is 1250000, so a sample of -0.4 becomes
    // -500000.
    std::vector<double> exact (cycle.size());
    const double scale = static_cast<double> (peakMicros) / peak;

    for (std::size_t i = 0; i < cycle.size(); ++i)
        exact[i] = cycle[i] * scale;

    // The limits are the peak itself: roundToSum skips samples that sit on a limit and moves none
    // onto one, so balancing the sum neither lowers the peak nor creates another.
    return toFloats (roundToSum (exact, 0, -peakMicros, peakMicros));
}

void append (std::vector<float>& to, const std::vector<float>& values)
{
    to.insert (to.end(), values.begin(), values.end());
}

FixedWaveSet makeFixedWaveSet (int wave, bool markII, const FixedWaveModel& model)
{
    FixedWaveSet set;
    set.wave = static_cast<Wave> (wave);
    set.markII = markII;
    const std::string prefix = std::string (markII ? "kMk2" : "kMk1") + kWaveNames[wave];
    set.frequenciesName = prefix + "Frequencies";
    set.cyclesName = prefix + "Cycles";

    const auto& mk1 = kMk1Frequencies[wave];
    set.frequencies.assign (std::begin (mk1), std::end (mk1));

    if (markII)
        for (std::size_t i = 0; i < std::size (kModelSpecificEntries); ++i)
            set.frequencies[static_cast<std::size_t> (kModelSpecificEntries[i])] = kMk2SpecificFrequencies[wave][i];

    for (const auto frequency : set.frequencies)
    {
        // The model gets the frequency as the stored float, widened to double, so table and cycle
        // agree on it. Each cycle is scaled by its own peak and so reaches exactly one unit.
        const auto cycle = shapeFixedCycle (model, static_cast<double> (frequency));
        append (set.cycles, quantiseCycle (cycle, largestMagnitude (cycle), static_cast<std::int64_t> (kMicrosPerUnit)));
    }

    return set;
}

PwmSet makePwmSet (bool markII, const PwmModel& model)
{
    PwmSet set;
    set.markII = markII;
    set.prefix = markII ? "kMk2Pwm" : "kMk1Pwm";
    set.frequencies.assign (std::begin (kPwmFrequencies), std::end (kPwmFrequencies));
    set.widths.assign (std::begin (kPwmWidthValues), std::end (kPwmWidthValues));
    const auto peakMicros = kPwmPeakMicros[markII ? 1 : 0];

    // Frequency outside and width inside gives the index order (cycle * widths + column). With W
    // widths, frequency 2 and width 1 land in block 2W + 1; swapping the loops would break that.
    for (const auto frequency : set.frequencies)
    {
        for (const auto width : set.widths)
        {
            std::vector<double> a, b;
            shapePwmComponents (model, static_cast<double> (frequency), static_cast<double> (width), a, b);

            // Both components share one scale, so that their sum stays the pulse.
            const double peak = std::max (largestMagnitude (a), largestMagnitude (b));
            append (set.a, quantiseCycle (a, peak, peakMicros));
            append (set.b, quantiseCycle (b, peak, peakMicros));
        }
    }

    return set;
}

} // namespace

RecordedData makeRecordedData()
{
    // Indexed by model first, while the loops below run over waves first. The set of wave w and
    // model m lands at 2w + m, so the Mark II sawtooth is entry 5.
    const FixedWaveModel* models[2][4] = {
        { &kMk1Triangle, &kMk1Square, &kMk1Sawtooth, &kMk1Pulse },
        { &kMk2Triangle, &kMk2Square, &kMk2Sawtooth, &kMk2Pulse },
    };

    RecordedData data;

    for (int wave = 0; wave < 4; ++wave)
        for (int model = 0; model < 2; ++model)
            data.fixedWaves.push_back (makeFixedWaveSet (wave, model == 1, *models[model][wave]));

    data.pwm.push_back (makePwmSet (false, kMk1Pwm));
    data.pwm.push_back (makePwmSet (true, kMk2Pwm));
    data.noiseFloorLoop = toFloats (makeNoiseFloorLoop());
    return data;
}

} // namespace waveforms
