#pragma once

namespace jq04
{

/** The end of the voice: the volume, the soft saturation that grows with age and the age
    high-pass (0.72 Hz when new, 155 Hz when fully aged). */
struct OutputStage
{
    double sampleRate = 44100.0;
    double gain = 0.8;           // the volume
    double saturation = 0.0;
    double highPassHz = 0.72;
    double highPassCoeff = 0.0;  // tan (pi * highPassHz / rate)
    double highPassState = 0.0;
};

} // namespace jq04
