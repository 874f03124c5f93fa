#pragma once

namespace jq04
{

enum class EnvelopeStage : int
{
    idle = 0,
    attack = 1,
    decay = 2,
    sustain = 3,
    release = 4
};

/** An analogue-style ADSR whose segments are one-pole (RC) curves, with an optional loop
    between attack and decay. The attack charges toward 1.5 and is cut at 1, which gives the
    steep, nearly straight rise of an RC charge. A note never restarts it from 0: a new attack
    starts from the current level. */
class Envelope
{
public:
    /** Recomputes the per-sample coefficients from the three times and the sample rate. */
    void updateCoefficients();

    /** Advances one sample and returns the new level. */
    double step()
    {
        switch (stage)
        {
            case EnvelopeStage::attack:
                level += (attackTarget - level) * attackCoeff;
                if (level >= 1.0)
                {
                    level = 1.0;
                    stage = EnvelopeStage::decay;
                }
                break;

            case EnvelopeStage::decay:
                level += (sustain - level) * decayCoeff;
                if (loop && level <= sustain + 0.01 * (1.0 - sustain))
                {
                    stage = EnvelopeStage::attack;
                }
                else if (level <= sustain + 1.0e-4)
                {
                    level = sustain;
                    stage = EnvelopeStage::sustain;
                }
                break;

            case EnvelopeStage::sustain:
                level = sustain; // a sustain change takes effect at once
                break;

            case EnvelopeStage::release:
                level += (0.0 - level) * releaseCoeff;
                if (level <= 1.0e-4)
                {
                    stage = EnvelopeStage::idle;
                    level = 0.0;
                }
                break;

            case EnvelopeStage::idle:
            default:
                level = 0.0;
                break;
        }

        return level;
    }

    double sampleRate = 44100.0;
    EnvelopeStage stage = EnvelopeStage::idle;
    double level = 0.0;
    double attack = 0.01;   // seconds
    double decay = 0.2;     // seconds
    double sustain = 0.7;   // 0..1
    double release = 0.2;   // seconds
    double attackCoeff = 0.0;
    double decayCoeff = 0.0;
    double releaseCoeff = 0.0;
    double attackTarget = 1.5;
    bool loop = false;
};

} // namespace jq04
