#pragma once

#include "dsp/FieldList.h"
#include "dsp/Lanes.h"

#include <type_traits>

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

/** The stage field of an envelope over Real: the enum for one voice, a stage per lane for lanes. */
template <typename Real>
using StageOf = std::conditional_t<isScalar<Real>, EnvelopeStage, IntOf<Real>>;

template <typename Stage>
JQ04_LANES_INLINE Stage stageOf (EnvelopeStage value)
{
    if constexpr (std::is_same_v<Stage, EnvelopeStage>)
        return value;
    else
        return Stage (static_cast<int64_t> (value));
}

template <typename Stage>
JQ04_LANES_INLINE auto stageIs (Stage stage, EnvelopeStage value)
{
    return stage == stageOf<Stage> (value);
}

/** `value` where the mask is set, `stage` elsewhere. */
template <typename Mask, typename Stage>
JQ04_LANES_INLINE Stage stageWhere (Mask mask, EnvelopeStage value, Stage stage)
{
    return select (mask, stageOf<Stage> (value), stage);
}

/** An analogue-style ADSR whose segments are one-pole (RC) curves, with an optional loop
    between attack and decay. The attack charges toward 1.5 and is cut at 1, which gives the
    steep, nearly straight rise of an RC charge. A note never restarts it from 0: a new attack
    starts from the current level.

    Envelope is one envelope; over lanes, one per lane, each in its own stage. */
template <typename Real>
class BasicEnvelope
{
public:
    using Stage = StageOf<Real>;

    /** Recomputes the per-sample coefficients from the three times and the sample rate. */
    void updateCoefficients();

    /** Advances one sample and returns the new level. Every stage's step is taken only where
        the envelope was in that stage when the sample began. */
    JQ04_LANES_INLINE Real step()
    {
        const auto inAttack = stageIs (stage, EnvelopeStage::attack);
        const auto inDecay = stageIs (stage, EnvelopeStage::decay);
        const auto inSustain = stageIs (stage, EnvelopeStage::sustain);
        const auto inRelease = stageIs (stage, EnvelopeStage::release);

        Real next = 0.0; // idle, and any stage that is none of the four
        Stage nextStage = stage;

        if (anyOf (inAttack))
        {
            const Real rising = level + (attackTarget - level) * attackCoeff;
            const auto top = rising >= 1.0;
            next = select (inAttack, select (top, Real (1.0), rising), next);
            nextStage = stageWhere (inAttack && top, EnvelopeStage::decay, nextStage);
        }

        if (anyOf (inDecay))
        {
            const Real falling = level + (sustain - level) * decayCoeff;
            const auto loopsBack = MaskOf<Real> (loop) && falling <= sustain + 0.01 * (1.0 - sustain);
            const auto settles = ! loopsBack && falling <= sustain + 1.0e-4;
            next = select (inDecay, select (settles, sustain, falling), next);
            nextStage = stageWhere (inDecay && loopsBack, EnvelopeStage::attack, nextStage);
            nextStage = stageWhere (inDecay && settles, EnvelopeStage::sustain, nextStage);
        }

        // A sustain change takes effect at once.
        if (anyOf (inSustain))
            next = select (inSustain, sustain, next);

        if (anyOf (inRelease))
        {
            const Real falling = level + (0.0 - level) * releaseCoeff;
            const auto ends = falling <= 1.0e-4;
            next = select (inRelease, select (ends, Real (0.0), falling), next);
            nextStage = stageWhere (inRelease && ends, EnvelopeStage::idle, nextStage);
        }

        level = next;
        stage = nextStage;
        return level;
    }

    Real sampleRate = 44100.0;
    Stage stage = stageOf<Stage> (EnvelopeStage::idle);
    Real level = 0.0;
    Real attack = 0.01;   // seconds
    Real decay = 0.2;     // seconds
    Real sustain = 0.7;   // 0..1
    Real release = 0.2;   // seconds
    Real attackCoeff = 0.0;
    Real decayCoeff = 0.0;
    Real releaseCoeff = 0.0;
    Real attackTarget = 1.5;
    bool loop = false;

    /** Every field, in order, for the lanes' copies. */
    JQ04_LANES_INLINE auto fields()
    {
        return std::tie (sampleRate, stage, level, attack, decay, sustain, release, attackCoeff,
                         decayCoeff, releaseCoeff, attackTarget, loop);
    }
};

extern template class BasicEnvelope<double>;
using Envelope = BasicEnvelope<double>;

static_assert (listedMemberCount<Envelope> == memberCount<Envelope>, "every member of the envelope is in its field list");

} // namespace jq04
