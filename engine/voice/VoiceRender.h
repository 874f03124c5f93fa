#pragma once

#include "dsp/FastMath.h"
#include "dsp/Lanes.h"
#include "modulation/Envelope.h"
#include "oscillators/OscillatorBank.h"
#include "tuning/NoteToFrequency.h"
#include "voice/OutputStage.h"
#include "voice/TptHighPass.h"

#include <algorithm>
#include <optional>
#include <tuple>
#include <utility>

namespace jq04
{

class Voice;

/** A voice whose envelope is idle and whose gate has fallen to this level or below is idle:
    the processor stops rendering it. */
inline constexpr double kVoiceIdleLevel = 1.0e-4;

/** Brings the oscillators and the noise colour of one voice in line with its latched model.
    Every set is already cached for the rate, so a change only looks them up. */
inline void latchOscillatorModel (Voice& voice, bool mk2);

/** The next sample of one voice's noise source. */
inline float nextNoise (Voice& voice);

/** The voice's per-sample path, written once over the voice it renders: a Voice (one voice,
    in doubles) or VoiceLanes (several voices side by side, one per lane). Both hold the same
    fields under the same names, in their number type, and both give
    - keyHeld (): whether any key is held, per lane;
    - voiceAt (lane) and forEachVoice (mask, f), f (voice, lane) for the Voice behind each lane
      the mask selects: for the parts that stay one voice at a time (oscillator tables and
      their searches, noise);
    - activeSpurs (): the spurs of the sounding wave (a Voice's generator, lanes of them);
    - cycleRows () and pwmRows (): what the lanes' searches found last (a Voice keeps nothing);
    - pwmLatch (): the PWM's width latch (a Voice's own oscillator's, or one per lane);
    - latchOscillatorModels (mask): latchOscillatorModel for the voices the mask selects;
    - noteDivision (feet): where the current key sits on the divider at a footage.

    The masks tell the lanes apart: `filtered` are the lanes whose filtered source advances
    (every lane of a Voice), `idleTick` those whose filter keeps ringing while the voice is
    idle (the processor's idle tick). The path itself computes every lane and leaves state
    outside those lanes to its caller to restore; only what lives in the voices behind the
    lanes is touched lane by lane, for the lanes selected alone. */
template <class V>
struct VoiceRender
{
    using Real = typename V::Real;
    using Mask = MaskOf<Real>;
    using Int = IntOf<Real>;
    using Float = FloatOf<Real>;

    static constexpr double kMk1DeadZone = 0.03;
    static constexpr double kMk1ThumpAmount = 0.044;

    // Mark II resonance: the oscillator fades out of the filter above this smoothed value, and
    // the key tuning of the self-oscillation pitch comes in over the last stretch below it.
    static constexpr double kMk2FullResonance = 0.95;
    static constexpr double kMk2KeyTuneStart = 0.92;

    JQ04_LANES_INLINE static int feetIndex (int feet) { return std::clamp (feet - 1, 0, 3); }

    /** A voice whose envelope is idle and whose gate has fallen to kVoiceIdleLevel or below is
        idle: the processor stops rendering it. */
    JQ04_LANES_INLINE static Mask isIdle (const V& v)
    {
        return stageIs (v.envelope.stage, EnvelopeStage::idle) && v.gateLevel <= kVoiceIdleLevel;
    }

    /** Whether an idle voice keeps its filter ringing unheard (an idle tick of renderFiltered
        each sample), so that its next note starts on a filter that already rings: a Mark II
        filter near self-oscillation, not in a crossfade, and not tracking the key by the
        partial amount alone. */
    JQ04_LANES_INLINE static Mask keepsFilterRinging (const V& v)
    {
        // The model first: every idle Mark I slot asks this each sample.
        const Mask markII = v.filterModel == Int (1);
        if (! anyOf (markII))
            return markII;

        const auto& settings = v.settings;
        const bool keyTrackedOnly = settings.vcfKeyTune == 0 && settings.vcfKeyTrack > 0.0f;
        return markII && v.crossfadeDir == Int (0) && Mask (settings.resonanceC >= 0.85f && ! keyTrackedOnly);
    }

    /** One output sample: envelope, LFOs, filtered source, VCA, thump, crossfade and output
        shaping. Lanes in idleTick get the idle tick instead (an envelope level of 0). */
    JQ04_LANES_INLINE static Float renderSample (V& v, Mask idleTick, Mask filtered)
    {
        const auto& settings = v.settings;

        // The idle tick reads the drift as it stands.
        OutsideLanes drifting (! idleTick, v.drift);
        v.drift.tick();
        drifting.restore();

        const Real env = v.envelope.step();
        const Real lfoValue = v.lfo.tick();
        const Real pwmLfoValue = v.pwmLfo.tick();

        const Float filtered0 = renderFiltered (v, select (idleTick, Real (0.0), env), lfoValue, (lfoValue + 1.0) * 0.5,
                                                pwmLfoValue, idleTick, filtered);

        const Real gateTarget = select (v.keyHeld(), Real (1.0), Real (0.0));
        v.gateLevel += (gateTarget - v.gateLevel) * v.gateCoeff;
        v.gateLevel = select (v.gateLevel < 1.0e-5, Real (0.0), v.gateLevel);

        // vcaMode 0 (ENV): the envelope opens the VCA; 1 (GATE): the smoothed gate does.
        const double vcaEgDepth = settings.vcaEgDepth;
        const double breathVca = settings.breathVca;
        const Real control = vcaEgDepth * (settings.vcaMode != 0 ? v.gateLevel : env) + breathVca * v.breath;
        const Real clampedControl = lanes::clamp (control, 0.0, 1.0);
        const Mask mk1 = v.filterModel != Int (1);

        // The Mark I VCA stays shut until its control passes a small threshold.
        const Real deadZoned = select (clampedControl > kMk1DeadZone, (clampedControl - kMk1DeadZone) / (1.0 - kMk1DeadZone), Real (0.0));
        const Real vcaTarget = select (mk1, deadZoned, clampedControl);

        auto& vca = v.vca;
        vca.level1 += (vcaTarget - vca.level1) * vca.coeff;
        vca.level2 = select (mk1, vca.level2 + (vca.level1 - vca.level2) * vca.coeffMk1, vca.level1);

        Float s = toFloat (toDouble (filtered0) * vca.level2);

        if (settings.thump != 0)
        {
            const Real amount = settings.thumpAmount >= 0.0f ? Real (static_cast<double> (settings.thumpAmount))
                                                             : select (mk1, Real (kMk1ThumpAmount), Real (0.0));
            const auto thumps = amount > 0.0;
            if (anyOf (thumps))
            {
                // A fall of the control (key off) gives a positive low bump, a rise a negative one.
                Real state1 = vca.thumpState1;
                Real state2 = vca.thumpState2;
                const Real t = -amount * clampedControl;
                const Real once = tptHighPass (t, vca.thumpCoeff, state1);
                const Real twice = tptHighPass (once, vca.thumpCoeff, state2);
                vca.thumpState1 = select (thumps, state1, vca.thumpState1);
                vca.thumpState2 = select (thumps, state2, vca.thumpState2);
                s = select (thumps, addFloats (s, toFloat (twice)), s);
            }
        }

        const auto fading = v.crossfadeDir != Int (0);
        if (anyOf (fading))
        {
            const Real gain = v.crossfadeGain + lanes::toReal (v.crossfadeDir) * v.crossfadeStep;
            const auto silent = fading && gain <= 0.0;
            const auto full = fading && ! silent && gain >= 1.0;

            // Silent: the new models take over from the next sample and fade in.
            v.filterModel = select (silent, Int (settings.filterMode), v.filterModel);
            v.oscModel = select (silent, Int (settings.model), v.oscModel);
            v.crossfadeDir = select (silent, Int (1), select (full, Int (0), v.crossfadeDir));
            v.crossfadeGain = select (fading, select (silent, Real (0.0), select (full, Real (1.0), gain)), v.crossfadeGain);

            s = select (fading, toFloat (toDouble (s) * v.crossfadeGain), s);
        }

        Real y = toDouble (s) * v.output.gain;
        const auto saturates = v.output.saturation > 0.0;
        if (anyOf (saturates))
            y = select (saturates, saturate (y, v.output.saturation), y);

        return toFloat (tptHighPass (y, v.output.highPassCoeff, v.output.highPassState));
    }

    /** One sample of the filtered oscillator (or noise) after the coupling high-pass. */
    JQ04_LANES_INLINE static Float renderFiltered (V& v, Real env, Real lfoValue, Real lfoUni, Real pwmLfoValue, Mask idleTick,
                                                   Mask filtered)
    {
        const auto& settings = v.settings;
        const Real age = v.drift.age;
        const double pitch = settings.pitch;
        const double tune = settings.tune;
        const double modDepth = settings.modDepth;

        // The wheel raises the modulation from the modDepth setting up to full.
        const Real modAmount = lanes::clamp (modDepth + (1.0 - modDepth) * v.modWheel, 0.0, 1.0);

        // With no key held the pitch target stays frozen: bend, LFO and drift stop moving it.
        const Mask held = v.keyHeld();
        if (anyOf (held))
        {
            Real lfoSemitones = 0.0;
            if (settings.modDest == 0)
                lfoSemitones = modAmount * lfoValue * (settings.lfoAudio != 0 ? 4.0 : 0.25);

            const Real driftCents = v.drift.norm1 * v.drift.walk1 * (1.5 + 8.5 * age) + 25.0 * age * v.drift.offset;
            const Real semitones = pitch + v.pitchBend + tune / 100.0 + lfoSemitones + driftCents / 100.0;

            const auto division = v.noteDivision (feetIndex (settings.feet));
            const Real target = dividedFrequency (fastmath::exp2 (semitones / 12.0), kMasterClockHz, division.divider, division.octaveScale);
            v.oscillators.targetFrequency = select (held, target, v.oscillators.targetFrequency);
        }

        // The PWM LFO swings the width between 0.105 (at -1) and 0.5 (at +1).
        if (settings.wave == 0)
            v.oscillators.pulseWidth = lanes::clamp (0.5 - (1.0 - pwmLfoValue) * 0.1975, 0.05, 0.95);

        v.latchOscillatorModels (filtered);

        // An idle filter at full resonance rings on its own: its source is silent and stands still.
        const Mask sourced = filtered && ! (idleTick && Mask (settings.resonanceC >= 1.0f));
        Float source (0.0f);
        if (anyOf (sourced))
        {
            if (v.noiseMode)
                v.forEachVoice (sourced, [&] (Voice& voice, int i) JQ04_ALWAYS_INLINE { setLane (source, i, nextNoise (voice)); });
            else
                source = stepOscillator (v, sourced);
        }

        const Real k = v.smoothingCoeff;
        const Real cutoffSmoothed = v.cutoffSmooth.advance (static_cast<double> (settings.cutoff), k);
        const Real egDepthSmoothed = v.egDepthSmooth.advance (static_cast<double> (settings.vcfEgDepth), k);
        const double breathVcf = settings.breathVcf;

        const Real cutoffDrift = settings.vcfKeyTune != 0
                                   ? -0.01 * age
                                   : v.drift.norm2 * v.drift.walk2 * (0.005 + 0.015 * age) - 0.01 * age;

        Real cutoffControl = breathVcf * v.breath + (egDepthSmoothed * env + cutoffSmoothed) + cutoffDrift;
        if (settings.modDest == 1)
            cutoffControl += modAmount * 0.5 * lfoUni;

        // Key tracking about key 60: full with key tune, else by the vcfKeyTrack amount.
        Real keyFactor = 1.0;
        const Real fromMiddleC = lanes::toReal (v.currentKey - Int (60));
        if (settings.vcfKeyTune != 0)
            keyFactor = v.keyTrackPower (fromMiddleC / 12.0);
        else if (settings.vcfKeyTrack > 0.0f)
        {
            const double keyTrack = settings.vcfKeyTrack;
            keyFactor = v.keyTrackPower (fromMiddleC * keyTrack / 12.0);
        }

        Float out (0.0f);

        // Each model's filter and resonance smoother advance in its own lanes only.
        const Mask mk1 = filtered && v.filterModel == Int (0);
        if (anyOf (mk1))
        {
            OutsideLanes outside (mk1, v.filterMk1, v.resonanceMk1Smooth);
            v.filterMk1.setResonance (v.resonanceMk1Smooth.advance (v.resonanceMk1Target, k));
            v.filterMk1.setCutoff (decltype (v.filterMk1)::controlToCutoff (cutoffControl) * keyFactor);
            out = select (mk1, v.filterMk1.process (toDouble (source)), out);
            outside.restore();
        }

        const Mask mk2 = filtered && v.filterModel != Int (0);
        if (anyOf (mk2))
        {
            OutsideLanes outside (mk2, v.filterMk2, v.resonanceSmooth);
            auto& filter = v.filterMk2;
            const Real resonanceSmoothed = v.resonanceSmooth.advance (static_cast<double> (settings.resonanceC), k);

            // Age lowers the effective resonance, except at its two ends.
            const Real r = lanes::clamp (resonanceSmoothed / kMk2FullResonance, 0.0, 1.0);
            filter.setResonance (lanes::clamp ((1.0 - 0.25 * age * (1.0 - r)) * r, 0.0, 1.0));

            if (settings.vcfKeyTune != 0)
            {
                // The key's 8' pitch with pitch and fine tune, without bend, LFO or drift.
                const auto division = v.noteDivision (2);
                const Real noteHz = dividedFrequency (v.tuneRatio ((tune / 100.0 + pitch) / 12.0), kMasterClockHz, division.divider,
                                                      division.octaveScale);
                const Real amount = lanes::clamp ((r - kMk2KeyTuneStart) / (1.0 - kMk2KeyTuneStart), 0.0, 1.0);
                filter.setCutoffKeyed (cutoffControl, keyFactor, noteHz, v.bendRatio (v.pitchBend / 12.0), amount);
            }
            else
            {
                filter.setCutoff (filter.controlToCutoff (cutoffControl) * keyFactor);
            }

            // The oscillator fades out of a self-oscillating filter between 0.95 and 1.
            const Real inputGain = select (resonanceSmoothed <= kMk2FullResonance, Real (1.0),
                                           lanes::clamp (1.0 - (resonanceSmoothed - kMk2FullResonance) / (1.0 - kMk2FullResonance), 0.0, 1.0));
            out = select (mk2, filter.process (toFloat (toDouble (source) * inputGain)), out);
            outside.restore();
        }

        return toFloat (tptHighPass (toDouble (out), v.couplingCoeff, v.couplingState));
    }

    /** Glides the frequency, advances the phase and renders the chosen wave, in the lanes of
        `sourced` only. */
    JQ04_LANES_INLINE static Float stepOscillator (V& v, Mask sourced)
    {
        auto& bank = v.oscillators;

        // Each sample covers the fraction glideCoeff of the remaining interval in log-frequency.
        Real frequency = bank.targetFrequency;
        const auto glides = bank.glideCoeff < 1.0;
        if (anyOf (glides))
        {
            const Real logFrequency = fastmath::log (bank.frequency);
            const Real glided = fastmath::exp (logFrequency + (fastmath::log (bank.targetFrequency) - logFrequency) * bank.glideCoeff);
            frequency = select (glides, glided, frequency);
        }
        bank.frequency = select (sourced, frequency, bank.frequency);

        Real phase = bank.phase + bank.frequency / bank.sampleRate;
        for (auto wrap = sourced && phase >= 1.0; anyOf (wrap); wrap = sourced && phase >= 1.0)
            phase = select (wrap, phase - 1.0, phase);
        bank.phase = select (sourced, phase, bank.phase);

        return renderWave (v, sourced, bank.phase, bank.frequency);
    }

    /** The chosen wave at the phase and frequency, in the lanes of `sourced`. */
    JQ04_LANES_INLINE static Float renderWave (V& v, Mask sourced, Real phase, Real frequency)
    {
        auto& bank = v.oscillators;
        const auto ofLane = [&v] (auto member) JQ04_ALWAYS_INLINE
        {
            return [&v, member] (int i) JQ04_ALWAYS_INLINE -> auto& { return v.voiceAt (i).oscillators.*member; };
        };

        auto&& spurs = v.activeSpurs();
        auto&& rows = v.cycleRows();

        switch (bank.waveIndex)
        {
            case 1: return WavetableOsc::render<Real> (ofLane (&OscillatorBank::sawtooth), spurs, rows, sourced, bank.sampleRate, phase, frequency);
            case 2: return WavetableOsc::render<Real> (ofLane (&OscillatorBank::square), spurs, rows, sourced, bank.sampleRate, phase, frequency);
            case 3: return WavetableOsc::render<Real> (ofLane (&OscillatorBank::pulse), spurs, rows, sourced, bank.sampleRate, phase, frequency);
            case 4:
            {
                auto&& pwmRows = v.pwmRows();
                return WavetablePwm::render<Real> (ofLane (&OscillatorBank::pwm), spurs, pwmRows, v.pwmLatch(), sourced, bank.sampleRate,
                                                   phase, frequency, bank.pulseWidth);
            }
            default: return WavetableTriangle::render<Real> (ofLane (&OscillatorBank::triangle), spurs, rows, sourced, bank.sampleRate, phase, frequency);
        }
    }

    /** Copies of states taken when some lanes are outside `lanes`, put back in those lanes by
        restore (): what the lanes outside must not see change. */
    template <typename... States>
    class OutsideLanes
    {
    public:
        JQ04_LANES_INLINE explicit OutsideLanes (Mask lanesInside, States&... statesToKeep)
            : inside (lanesInside), states (statesToKeep...)
        {
            if (! allOf (inside))
                saved.emplace (statesToKeep...);
        }

        JQ04_LANES_INLINE void restore()
        {
            if (! saved)
                return;

            [this]<size_t... I> (std::index_sequence<I...>) JQ04_ALWAYS_INLINE
            {
                (forEachField (std::get<I> (states), std::get<I> (*saved),
                               [this] (auto& field, auto& before) JQ04_ALWAYS_INLINE { restoreLanes (! inside, field, before); }), ...);
            } (std::index_sequence_for<States...>());
        }

    private:
        Mask inside;
        std::tuple<States&...> states;
        std::optional<std::tuple<States...>> saved;
    };
};

} // namespace jq04
