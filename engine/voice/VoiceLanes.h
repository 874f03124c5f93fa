#pragma once

#include "oscillators/SpurLanes.h"
#include "voice/Voice.h"
#include "voice/VoiceRender.h"

#include <array>
#include <cstddef>
#include <cstring>

namespace jq04
{

/** Voices rendered side by side, one per lane of the lane type. Their per-sample state is moved
    into lanes (load), rendered sample by sample by the same path a single Voice takes
    (VoiceRender), and moved back (store); what stays one voice at a time (oscillator tables,
    spurs, noise) is reached through the voices themselves. The Voice objects are out of date
    between load and store.

    Every lane computes what its voice alone would: lanes that are not rendered, or that only
    keep an idle filter ringing, are computed too and then put back as they were. */
template <typename LaneType>
class VoiceLanes
{
public:
    using Real = LaneType;
    using Mask = MaskOf<Real>;
    using Int = IntOf<Real>;
    using Render = VoiceRender<VoiceLanes>;
    static constexpr int N = laneCount<Real>;

    /** Takes the state of the voices (one per lane) into the lanes. */
    void load (const std::array<Voice*, N>& voicesToRender)
    {
        voices = voicesToRender;
        settings = voices[0]->settings;
        rows.forgetAll();
        pwmRowCache.forgetAll();

        for (int i = 0; i < N; ++i)
        {
            Voice& voice = *voices[(size_t) i];
            forEachState (*this, voice, [i] (auto& field, auto& value) { loadLane (field, i, value); });
            held.set (i, voice.keyHeld());
            oscillatorsMk2.set (i, voice.oscillators.model);
            noiseColourMk2.set (i, voice.noise.colourMk2);
            spurs.load (i, voice.activeSpurs());
            forEachLatchField (*this, voice, [i] (auto& field, auto& value) { loadLane (field, i, value); });
        }

        // The keys change only between loads: their divisions at the footage and at 8'.
        soundingFeet = Render::feetIndex (settings.feet);
        atSoundingFeet = noteDivisions (currentKey, soundingFeet);
        atEightFeet = noteDivisions (currentKey, 2);
    }

    /** Puts the lanes' state back into the voices. */
    void store()
    {
        for (int i = 0; i < N; ++i)
        {
            Voice& voice = *voices[(size_t) i];
            forEachState (*this, voice, [i] (auto& field, auto& value) { storeLane (value, i, field); });
            spurs.store (i, voice.activeSpurs());
            forEachLatchField (*this, voice, [i] (auto& field, auto& value) { storeLane (value, i, field); });
        }
    }

    /** Per lane, whether its voice is sounding (rendered) or keeps an idle filter ringing. Lanes
        at or beyond `count` are neither: their voices stand still but for their LFOs. */
    JQ04_LANES_INLINE void modes (int count, Mask& rendered, Mask& ringing) const
    {
        Mask inUse (false);
        for (int i = 0; i < N; ++i)
            inUse.set (i, i < count);

        const Mask idle = Render::isIdle (*this);
        rendered = inUse && ! idle;
        ringing = inUse && idle && Render::keepsFilterRinging (*this);
    }

    /** One sample of every lane: the output of rendered lanes in `out`, the idle tick for
        ringing lanes, and the LFOs of all. */
    JQ04_LANES_INLINE void renderSample (Mask rendered, Mask ringing, Real& out)
    {
        const Mask filtered = rendered || ringing;
        if (! anyOf (filtered))
        {
            lfo.tick();
            pwmLfo.tick();
            return;
        }

        if (allOf (rendered))
        {
            out = Render::renderSample (*this, Mask (false), Mask (true));
            return;
        }

        alignas (64) std::byte saved[sizeof (VoiceLanes)]; // the states take a part of it
        saveStates (saved);
        out = Render::renderSample (*this, ringing, filtered);
        restoreStates (saved, rendered, filtered);
    }

    JQ04_LANES_INLINE Mask keyHeld() const { return held; }

    JQ04_LANES_INLINE Voice& voiceAt (int i) { return *voices[(size_t) i]; }

    JQ04_LANES_INLINE SpurLanes<Real>& activeSpurs() { return spurs; }

    JQ04_LANES_INLINE NoteDivisions<Real> noteDivision (int feet) const
    {
        if (feet == soundingFeet)
            return atSoundingFeet;
        return feet == 2 ? atEightFeet : noteDivisions (currentKey, feet);
    }

    JQ04_LANES_INLINE CycleRowCache<Real>& cycleRows() { return rows; }
    JQ04_LANES_INLINE typename WavetablePwm::RowCache<Real>& pwmRows() { return pwmRowCache; }
    JQ04_LANES_INLINE WavetablePwm::Latch<Real> pwmLatch() { return { pwmLastPhase, pwmLatchedWidth, pwmQuantisedWidth }; }

    /** latchOscillatorModel for the voices the mask selects. A change of model prepares the
        voice's spur generators afresh: their lane goes back into the voice before, and comes
        from it again after; the rows of the old sets are forgotten. */
    JQ04_LANES_INLINE void latchOscillatorModels (Mask mask)
    {
        // Only a voice whose oscillators or noise colour are of the other model has anything to do.
        const Mask latched = oscModel == Int (1);
        const Mask changes = mask && (latched != oscillatorsMk2 || latched != noiseColourMk2);
        if (! anyOf (changes))
            return;

        forEachLane (changes, [this] (int i) JQ04_ALWAYS_INLINE
        {
            Voice& voice = *voices[(size_t) i];
            const bool mk2 = oscModel[i] == 1;
            const bool switches = mk2 != voice.oscillators.model;
            if (switches)
                spurs.store (i, voice.activeSpurs());
            latchOscillatorModel (voice, mk2);
            oscillatorsMk2.set (i, mk2);
            noiseColourMk2.set (i, mk2);
            if (switches)
            {
                spurs.load (i, voice.activeSpurs());
                rows.forget (i);
                pwmRowCache.forget (i);
            }
        });
    }

    template <typename Function>
    JQ04_LANES_INLINE void forEachVoice (Mask mask, Function&& f)
    {
        forEachLane (mask, [&] (int i) JQ04_ALWAYS_INLINE { f (*voices[(size_t) i], i); });
    }

    // The per-sample state of the voices, as Voice names it.
    struct Oscillators
    {
        Real sampleRate;
        Real phase;
        Real frequency;
        Real targetFrequency;
        Real glideCoeff;
        Real pulseWidth;
        int waveIndex;
    };

    VoiceSettings settings;
    Oscillators oscillators;
    BasicEnvelope<Real> envelope;
    BasicLfo<Real> lfo;
    BasicLfo<Real> pwmLfo;
    BasicFilterMk1<Real> filterMk1;
    BasicFilterMk2<Real> filterMk2;
    BasicVcaStage<Real> vca;
    BasicOutputStage<Real> output;
    BasicAgeDrift<Real> drift;
    Int currentKey;
    Real pitchBend;
    Real modWheel;
    Real breath;
    bool noiseMode;
    BasicTwoStageSmoother<Real> cutoffSmooth;
    BasicTwoStageSmoother<Real> egDepthSmooth;
    BasicTwoStageSmoother<Real> resonanceSmooth;
    BasicTwoStageSmoother<Real> resonanceMk1Smooth;
    Real smoothingCoeff;
    Real resonanceMk1Target;
    Real gateLevel;
    Real gateCoeff;
    Real couplingCoeff;
    Real couplingState;
    Int filterModel;
    Int oscModel;
    Real crossfadeGain;
    Real crossfadeStep;
    Int crossfadeDir;
    BasicExp2Memo<Real> keyTrackPower;
    BasicExp2Memo<Real> tuneRatio;
    BasicExp2Memo<Real> bendRatio;

    SpurLanes<Real> spurs;          // of the sounding wave
    CycleRowCache<Real> rows;       // where the sounding wave's searches found its cycles
    typename WavetablePwm::RowCache<Real> pwmRowCache;
    Real pwmLastPhase;              // the PWM's width latch
    Real pwmLatchedWidth;
    Real pwmQuantisedWidth;
    int soundingFeet = 2;           // the settings' footage index, and the keys' divisions there and at 8'
    NoteDivisions<Real> atSoundingFeet;
    NoteDivisions<Real> atEightFeet;
    Mask held;                      // whether each voice holds a key
    Mask oscillatorsMk2;            // the model the voices' oscillators and noise colour are bound to
    Mask noiseColourMk2;
    std::array<Voice*, N> voices;   // the voice behind each lane

private:
    // Each state at its own alignment: a vector split across cache lines, or stored and loaded
    // again at another offset, stalls.
    template <typename Field>
    JQ04_LANES_INLINE static constexpr size_t alignedOffset (size_t at, const Field&)
    {
        return (at + alignof (Field) - 1) / alignof (Field) * alignof (Field);
    }

    // The states a sample advances, copied out before a sample that some lanes sit out and
    // put back into those lanes after it.
    JQ04_LANES_INLINE void saveStates (std::byte* saved)
    {
        size_t at = 0;
        const auto take = [&] (auto& field, auto&) JQ04_ALWAYS_INLINE
        {
            at = alignedOffset (at, field);
            std::memcpy (saved + at, &field, sizeof (field));
            at += sizeof (field);
        };
        forEachSampleState (*this, *this, take);
        forEachFilteredState (*this, *this, take);
    }

    JQ04_LANES_INLINE void restoreStates (const std::byte* saved, Mask rendered, Mask filtered)
    {
        size_t at = 0;
        const auto putBackOutside = [&] (Mask inside) JQ04_ALWAYS_INLINE
        {
            return [&, inside] (auto& field, auto&) JQ04_ALWAYS_INLINE
            {
                std::remove_reference_t<decltype (field)> before;
                at = alignedOffset (at, field);
                std::memcpy (&before, saved + at, sizeof (field));
                at += sizeof (field);
                restoreLanes (! inside, field, before);
            };
        };
        forEachSampleState (*this, *this, putBackOutside (rendered));
        forEachFilteredState (*this, *this, putBackOutside (filtered));
    }

    // The state that only a rendered sample advances (not the idle tick).
    template <typename A, typename B, typename Visit>
    JQ04_LANES_INLINE static void forEachSampleState (A& a, B& b, Visit&& visit)
    {
        forEachField (a.drift, b.drift, visit);
        forEachField (a.envelope, b.envelope, visit);
        forEachField (a.vca, b.vca, visit);
        forEachField (a.output, b.output, visit);
        visit (a.gateLevel, b.gateLevel);
        visit (a.filterModel, b.filterModel);
        visit (a.oscModel, b.oscModel);
        visit (a.crossfadeGain, b.crossfadeGain);
        visit (a.crossfadeDir, b.crossfadeDir);
    }

    // The state that the filtered source advances, in a rendered sample and in the idle tick.
    template <typename A, typename B, typename Visit>
    JQ04_LANES_INLINE static void forEachFilteredState (A& a, B& b, Visit&& visit)
    {
        visit (a.oscillators.phase, b.oscillators.phase);
        visit (a.oscillators.frequency, b.oscillators.frequency);
        visit (a.oscillators.targetFrequency, b.oscillators.targetFrequency);
        visit (a.oscillators.pulseWidth, b.oscillators.pulseWidth);
        forEachField (a.filterMk1, b.filterMk1, visit);
        forEachField (a.filterMk2, b.filterMk2, visit);
        forEachField (a.cutoffSmooth, b.cutoffSmooth, visit);
        forEachField (a.egDepthSmooth, b.egDepthSmooth, visit);
        forEachField (a.resonanceSmooth, b.resonanceSmooth, visit);
        forEachField (a.resonanceMk1Smooth, b.resonanceMk1Smooth, visit);
        visit (a.couplingState, b.couplingState);
        forEachField (a.keyTrackPower, b.keyTrackPower, visit);
        forEachField (a.tuneRatio, b.tuneRatio, visit);
        forEachField (a.bendRatio, b.bendRatio, visit);
    }

    // Everything the per-sample path reads or writes (but the settings and the held keys).
    template <typename A, typename B, typename Visit>
    JQ04_LANES_INLINE static void forEachState (A& a, B& b, Visit&& visit)
    {
        forEachSampleState (a, b, visit);
        forEachFilteredState (a, b, visit);
        forEachField (a.lfo, b.lfo, visit);
        forEachField (a.pwmLfo, b.pwmLfo, visit);
        visit (a.oscillators.sampleRate, b.oscillators.sampleRate);
        visit (a.oscillators.glideCoeff, b.oscillators.glideCoeff);
        visit (a.oscillators.waveIndex, b.oscillators.waveIndex);
        visit (a.currentKey, b.currentKey);
        visit (a.pitchBend, b.pitchBend);
        visit (a.modWheel, b.modWheel);
        visit (a.breath, b.breath);
        visit (a.noiseMode, b.noiseMode);
        visit (a.smoothingCoeff, b.smoothingCoeff);
        visit (a.resonanceMk1Target, b.resonanceMk1Target);
        visit (a.gateCoeff, b.gateCoeff);
        visit (a.couplingCoeff, b.couplingCoeff);
        visit (a.crossfadeStep, b.crossfadeStep);
    }

    // The PWM's latch, named as the voice names it.
    template <typename Visit>
    JQ04_LANES_INLINE static void forEachLatchField (VoiceLanes& a, Voice& b, Visit&& visit)
    {
        visit (a.pwmLastPhase, b.oscillators.pwm.lastPhase);
        visit (a.pwmLatchedWidth, b.oscillators.pwm.latchedWidth);
        visit (a.pwmQuantisedWidth, b.oscillators.pwm.quantisedWidth);
    }
};

} // namespace jq04
