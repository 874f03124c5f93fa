#pragma once

#include "oscillators/HarmonicLevels.h"
#include "oscillators/WavetableOsc.h"
#include "oscillators/WavetablePwm.h"

#include <complex>
#include <memory>
#include <vector>

namespace jq04::test
{

constexpr int N = kWavetableCycleLength;

/** A cycle of the given harmonic coefficients: x[s] = mean + sum_k (a_k cos + b_k sin) (2 pi k s / N). */
std::vector<float> cycleFromHarmonics (double mean, const std::vector<std::complex<double>>& harmonics);

/** A naive (not band-limited) sawtooth cycle from -1 to 1: every harmonic present. */
std::vector<float> naiveSawtooth();

/** The cosine and sine coefficients (a_k, b_k) of harmonic k of N samples. */
std::complex<double> harmonicOf (const float* samples, int k);

/** `count` cycles of the same samples, one after another. */
std::vector<float> repeatCycle (const std::vector<float>& cycle, int count);

/** A fixed-wave set of synthetic cycles with the Mark II triangle frequencies, built as the cache
    builds it. The cycle storage must outlive the set. */
std::shared_ptr<WavetableOsc::Tables> buildOscTables (double sampleRate, const float* cycles);

/** A PWM set of synthetic components with the recorded PWM frequencies and widths. */
std::shared_ptr<WavetablePwm::Tables> buildPwmTables (double sampleRate, const float* componentA, const float* componentB);

/** Magnitude spectrum of a Blackman-Harris windowed block, bins 0..size/2, normalised so that a
    sine of peak 1 exactly on a bin reads 1. */
std::vector<double> windowedSpectrum (const std::vector<double>& block);

} // namespace jq04::test
