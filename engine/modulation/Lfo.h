#pragma once

namespace jq04
{

/** A free-running triangle LFO: -1 at phase 0, +1 at phase 0.5. The owner sets `increment`
    to rate / sampleRate; the phase is reset only when the owner prepares it. */
class Lfo
{
public:
    /** Advances one sample and returns the triangle value in -1..1. */
    double tick()
    {
        phase += increment;
        while (phase >= 1.0)
            phase -= 1.0;

        return phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
    }

    double sampleRate = 44100.0;
    double rate = 5.0;       // Hz
    double increment = 0.0;  // phase advance per sample
    double phase = 0.0;      // 0..1
};

} // namespace jq04
