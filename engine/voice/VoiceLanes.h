#pragma once

#include "dsp/FieldList.h"
#include "oscillators/SpurLanes.h"
#include "voice/Voice.h"
#include "voice/VoiceRender.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <tuple>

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
        // A member that none of the lists names would keep its default in every lane.
        static_assert (fieldCount<decltype (everyMember (*this))> == memberCount<VoiceLanes> - 1 + memberCount<Oscillators>,
                       "every member of the lanes is in their lists");

        voices = voicesToRender;
        settings = voices[0]->settings;
        rows.forgetAll();
        pwmRowCache.forgetAll();

        for (int i = 0; i < N; ++i)
        {
            Voice& voice = *voices[(size_t) i];
            const auto intoLane = [i] (auto& field, auto& value) { loadLane (field, i, value); };
            forEachState (voice, intoLane);
            held.set (i, voice.keyHeld());
            oscillatorsMk2.set (i, voice.oscillators.model);
            noiseColourMk2.set (i, voice.noise.colourMk2);
            spurs.load (i, voice.activeSpurs());
            forEachPair (latchState (*this), latchState (voice), intoLane);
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
            const auto fromLane = [i] (auto& field, auto& value) { storeLane (value, i, field); };
            forEachState (voice, fromLane);
            spurs.store (i, voice.activeSpurs());
            forEachPair (latchState (*this), latchState (voice), fromLane);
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
        forEachPair (sampleState (*this), sampleState (*this), take);
        forEachPair (filteredState (*this), filteredState (*this), take);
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
        forEachPair (sampleState (*this), sampleState (*this), putBackOutside (rendered));
        forEachPair (filteredState (*this), filteredState (*this), putBackOutside (filtered));
    }

    // The state that only a rendered sample advances (not the idle tick), of the lanes or of a
    // voice: both name it alike.
    template <typename State>
    JQ04_LANES_INLINE static auto sampleState (State& s)
    {
        return std::tie (s.drift, s.envelope, s.vca, s.output, s.gateLevel, s.filterModel, s.oscModel, s.crossfadeGain,
                         s.crossfadeDir);
    }

    // The state that the filtered source advances, in a rendered sample and in the idle tick.
    template <typename State>
    JQ04_LANES_INLINE static auto filteredState (State& s)
    {
        return std::tie (s.oscillators.phase, s.oscillators.frequency, s.oscillators.targetFrequency, s.oscillators.pulseWidth,
                         s.filterMk1, s.filterMk2, s.cutoffSmooth, s.egDepthSmooth, s.resonanceSmooth, s.resonanceMk1Smooth,
                         s.couplingState, s.keyTrackPower, s.tuneRatio, s.bendRatio);
    }

    // The rest of what the per-sample path reads or writes: the LFOs, which tick in every sample,
    // and what only the block's settings and the notes change.
    template <typename State>
    JQ04_LANES_INLINE static auto otherState (State& s)
    {
        return std::tie (s.lfo, s.pwmLfo, s.oscillators.sampleRate, s.oscillators.glideCoeff, s.oscillators.waveIndex,
                         s.currentKey, s.pitchBend, s.modWheel, s.breath, s.noiseMode, s.smoothingCoeff, s.resonanceMk1Target,
                         s.gateCoeff, s.couplingCoeff, s.crossfadeStep);
    }

    // The PWM's latch, as the lanes and as the voice name it.
    JQ04_LANES_INLINE static auto latchState (VoiceLanes& s) { return std::tie (s.pwmLastPhase, s.pwmLatchedWidth, s.pwmQuantisedWidth); }
    JQ04_LANES_INLINE static auto latchState (Voice& v)
    {
        auto& pwm = v.oscillators.pwm;
        return std::tie (pwm.lastPhase, pwm.latchedWidth, pwm.quantisedWidth);
    }

    // Every list, and what load and store move by themselves or load derives: all the members,
    // named once each, but for the oscillators, whose members are named one by one.
    static auto everyMember (VoiceLanes& s)
    {
        return std::tuple_cat (sampleState (s), filteredState (s), otherState (s), latchState (s),
                               std::tie (s.settings, s.spurs, s.rows, s.pwmRowCache, s.soundingFeet, s.atSoundingFeet, s.atEightFeet,
                                         s.held, s.oscillatorsMk2, s.noiseColourMk2, s.voices));
    }

    // Everything the per-sample path reads or writes (but the settings and the held keys).
    template <typename Visit>
    JQ04_LANES_INLINE void forEachState (Voice& voice, Visit&& visit)
    {
        forEachPair (sampleState (*this), sampleState (voice), visit);
        forEachPair (filteredState (*this), filteredState (voice), visit);
        forEachPair (otherState (*this), otherState (voice), visit);
    }
};

} // namespace jq04
