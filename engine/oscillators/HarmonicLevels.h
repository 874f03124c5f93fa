#pragma once

#include <complex>
#include <cstdint>
#include <vector>

namespace jq04
{

/** The band-limiting shared by every wavetable set: the harmonic limit of each level, the
    choice of level for a frequency, the level range each recorded cycle needs, and the build
    that turns recorded cycles into their levels by direct Fourier analysis and resynthesis.
*/

constexpr int kWavetableCycleLength = 2048;   // samples per recorded cycle and per level
constexpr int kWavetableLevels = 121;         // absolute levels 0..120
constexpr int kHighestHarmonic = 1023;        // the highest harmonic below half the cycle length

/** harmonicLimit[n] = max (1, round (1023 * 2^(-n/12))): about a semitone fewer per level. */
void fillHarmonicLimits (int* harmonicLimit);

/** The fullest level whose harmonics all stay at or below g times the fundamental: the smallest
    n in 0..119 with harmonicLimit[n] <= g, else 120. */
int levelFor (const int* harmonicLimit, double g);

/** The stored levels of every cycle: those it is played at, as one of a crossfaded pair between
    its neighbours' frequencies, plus two on each side. */
void computeLevelRanges (const float* cycleFrequencies, int numCycles, double sampleRate,
                         const int* harmonicLimit, int* firstLevel, int* levelCount);

/** One recorded signal to band-limit: levelCount levels of kWavetableCycleLength floats each
    are written from `levels` on; level j keeps the mean and the harmonics up to
    harmonicLimit[firstLevel + j]. When correctionCos is set, the cosine and sine coefficients of
    the harmonics in kPwmCorrectionHarmonics that were analysed are stored there (4 each). */
struct LevelSignal
{
    const float* samples = nullptr;
    float* levels = nullptr;
    int firstLevel = 0;
    int levelCount = 0;
    float* correctionCos = nullptr;
    float* correctionSin = nullptr;
};

constexpr int kPwmCorrectionHarmonics[4] = { 128, 384, 640, 896 };

/** Analyses every signal up to harmonic harmonicLimit[firstLevel] by direct DFT and writes its
    levels. Each level is a partial sum of the same Fourier series, so one running synthesis
    over the harmonics yields all levels of a signal on the way. */
void buildHarmonicLevels (const std::vector<LevelSignal>& signals, const int* harmonicLimit);

/** Builds the levels of a fixed-wave set: the harmonic limits, the level range of every cycle,
    the level offsets, and every level of every cycle in levelData. */
void buildCycleLevels (const float* cycleFrequencies, const float* cycles, int numCycles, double sampleRate,
                       int* harmonicLimit, std::vector<float>& levelData, std::vector<int>& firstLevel,
                       std::vector<int>& levelCount, std::vector<int64_t>& levelOffset);

/** The fundamental amplitude of every raw cycle of a fixed-wave set. */
void computeFundamentals (const float* cycles, int numCycles, std::vector<float>& fundamentalAmp);

/** The first DFT bin of a raw cycle: re = sum x cos, im = -sum x sin. */
std::complex<double> fundamentalBin (const float* cycle);

/** Twice the magnitude of the first DFT bin over the cycle length: 1 for a sine of peak 1. */
double fundamentalAmplitude (std::complex<double> bin);

} // namespace jq04
