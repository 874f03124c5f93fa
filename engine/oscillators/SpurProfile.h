#pragma once

namespace jq04
{

/** The measured spurs of one wave of one model: fixed-frequency sine tones and a little noise,
    each with a level in dB at four oscillator pitches (the breakpoints). A level of -200 dB
    marks a tone that was absent at that pitch. The eight profiles are static, read-only data.
*/
struct SpurProfile
{
    int count;                  // number of tones
    const double* frequencies;  // count tone frequencies, Hz
    const double* levels;       // 4 * count levels in dB; row b holds every tone at breakpoint b
    const double* breakpoints;  // 4 oscillator frequencies, Hz, ascending
    const double* noiseLevels;  // 4 noise levels in dB, one per breakpoint
    double noiseCutoffHz;       // one-pole low-pass of the noise; 0 leaves it unfiltered
    double toneGain;
    double noiseGain;
};

extern const SpurProfile kSpursTriangleMk1;
extern const SpurProfile kSpursTriangleMk2;
extern const SpurProfile kSpursSquareMk1;
extern const SpurProfile kSpursSquareMk2;
extern const SpurProfile kSpursSawtoothMk1;
extern const SpurProfile kSpursSawtoothMk2;
extern const SpurProfile kSpursPulseMk1;
extern const SpurProfile kSpursPulseMk2; // also the PWM's profile in both models

} // namespace jq04
