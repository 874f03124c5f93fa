#pragma once

namespace jq04
{

/** The voice's VCA smoothing and its key-off thump: two smoothing stages of the VCA control
    (the second only on Mark I, whose VCA responds more slowly) and the states of the two 10 Hz
    high-passes that turn a fall of the control into a low bump. */
struct VcaStage
{
    double sampleRate = 44100.0;
    double level1 = 0.0;        // first smoothing stage of the VCA control
    double level2 = 0.0;        // second stage: the gain actually applied
    double coeff = 0.02;        // first stage, per sample at any rate
    double coeffMk1 = 0.0;      // second stage on Mark I (1.5 ms)
    double thumpCoeff = 0.0;    // tan (pi * 10 Hz / rate)
    double thumpState1 = 0.0;
    double thumpState2 = 0.0;
};

} // namespace jq04
