#pragma once

#include "VoiceSettings.h"
#include "dsp/Exp2Memo.h"
#include "filters/FilterMk1.h"
#include "filters/FilterMk2.h"
#include "modulation/AgeDrift.h"
#include "modulation/Envelope.h"
#include "modulation/Lfo.h"
#include "noise/NoiseSource.h"
#include "oscillators/OscillatorBank.h"
#include "voice/OutputStage.h"
#include "voice/TwoStageSmoother.h"
#include "voice/VcaStage.h"
#include "voice/VoiceRender.h"

#include <vector>

namespace jq04
{

/** Corner in Hz of the coupling high-pass between filter and VCA for the vcaRank choice
    (0 "90 Hz", 1 "50 Hz", 2 "7.8 Hz"; other values take the nearest): 1 uF into the rank's
    resistor in parallel with 82 kOhm. */
double couplingCutoffHz (int index);

/** One complete monophonic voice: oscillators or noise, envelope, modulation and PWM LFOs,
    both filter models, the VCA with its key-off thump, age drift and output shaping, rendered
    one sample at a time in double precision.

    The processor prepares it per sample rate, updates it once per block from the settings
    snapshot, sends it note events and renders it sample by sample; it also reads and writes a
    few members directly (the envelope stage, gate level, note stack, oscillator frequencies,
    glide-from-last flag, controllers, model latch and crossfade direction). Held keys form a
    stack with last-note priority: a key pressed while others are held is played legato.

    A voice owns its oscillator bank, whose oscillators point into it, so it is never copied.
*/
class Voice
{
public:
    using Real = double;

    Voice() = default;
    Voice (const Voice&) = delete;
    Voice& operator= (const Voice&) = delete;

    /** Sets everything that depends on the sample rate, resets the per-note state and makes
        sure every wavetable set of both models exists for the rate. Not for the audio thread:
        the first call at a new rate builds the tables, which takes seconds. */
    void prepare (double newSampleRate);

    /** Copies the block's settings and derives the coefficients from them. An idle voice
        latches a changed model at once; a sounding one starts the model crossfade. */
    void update (const VoiceSettings& newSettings);

    /** Pushes a key. The first key starts the attack from the current level; a key pressed
        while others are held moves the pitch without a new attack. */
    void noteOn (int key);

    /** Removes the oldest occurrence of the key. The last remaining key takes over; when none
        is left the envelope releases. */
    void noteOff (int key);

    /** One output sample: envelope, LFOs, filtered source, VCA, thump, crossfade and output
        shaping. */
    float renderSample();

    /** One sample of the filtered oscillator (or noise) after the coupling high-pass. The
        processor calls it with idleTick true for idle Mark II voices near self-oscillation, so
        their filter keeps ringing; at full resonance the source is then silent and stands
        still. */
    float renderFiltered (double env, double lfoValue, double lfoUni, double pwmLfoValue, bool idleTick);

    /** True while any key is held. */
    bool keyHeld() const { return ! noteStack.empty(); }

    /** A voice is its own only lane. */
    Voice& voiceAt (int) { return *this; }

    /** The spur generator of the wave that sounds. */
    SpurGenerator* activeSpurs() { return oscillators.spursOf (oscillators.waveIndex); }

    /** A voice keeps no rows of its own: its oscillators' searches are its memory. */
    static CycleRowCache<double> cycleRows() { return {}; }
    static WavetablePwm::RowCache<double> pwmRows() { return {}; }

    WavetablePwm::Latch<double> pwmLatch()
    {
        auto& pwm = oscillators.pwm;
        return { pwm.lastPhase, pwm.latchedWidth, pwm.quantisedWidth };
    }

    /** Where the current key sits on the divider at a footage. */
    NoteDivision noteDivision (int feet) const { return jq04::noteDivision (currentKey, feet); }

    /** latchOscillatorModel with the latched oscillator model, when the mask is set. */
    void latchOscillatorModels (bool mask);

    /** f (*this, 0) when the mask is set. */
    template <typename Function>
    void forEachVoice (bool mask, Function&& f)
    {
        if (mask)
            f (*this, 0);
    }

    /** True while the envelope is idle and the gate has fallen to kVoiceIdleLevel. */
    bool isIdle() const { return VoiceRender<Voice>::isIdle (*this); }

    /** Whether this voice, while idle, keeps its filter ringing unheard (an idle tick of
        renderFiltered each sample), so that its next note starts on a filter that already
        rings: a Mark II filter near self-oscillation, not in a crossfade, and not tracking the
        key by the partial amount alone. */
    bool keepsFilterRinging() const { return VoiceRender<Voice>::keepsFilterRinging (*this); }

    double sampleRate = 44100.0;
    VoiceSettings settings;
    OscillatorBank oscillators;
    NoiseSource noise;
    Envelope envelope;
    Lfo lfo;
    Lfo pwmLfo;
    FilterMk1 filterMk1;
    FilterMk2 filterMk2;
    VcaStage vca;
    OutputStage output;
    AgeDrift drift;
    std::vector<int> noteStack;     // held keys in press order; the last one is the current key
    int currentKey = 60;
    double pitchBend = 0.0;         // semitones, written by the processor
    double modWheel = 0.0;          // 0..1, written by the processor
    double breath = 0.0;            // 0..1, written by the processor
    bool noiseMode = false;         // feet "WN": noise replaces the oscillator
    TwoStageSmoother cutoffSmooth;
    TwoStageSmoother egDepthSmooth;
    TwoStageSmoother resonanceSmooth;
    TwoStageSmoother resonanceMk1Smooth;
    double smoothingCoeff = 0.0;    // shared by the four smoothers (15 ms)
    double resonanceMk1Target = 0.0;
    double gateLevel = 0.0;         // smoothed gate (3 ms)
    double gateCoeff = 0.0;
    double couplingCoeff = 0.0;
    double couplingState = 0.0;
    bool smoothersPrimed = false;
    bool glideFromLast = false;     // set by the processor's glide on release
    int filterModel = 0;            // latched filter and VCA model: 0 Mark I, 1 Mark II
    int oscModel = 0;               // latched oscillator and noise-colour model
    double crossfadeGain = 1.0;
    double crossfadeStep = 0.0;
    int crossfadeDir = 0;           // -1 fading out, 0 at rest, +1 fading in

private:
    template <class> friend struct VoiceRender;
    template <typename> friend class VoiceLanes;

    // Powers of two whose arguments change only with the key, the bend or the settings.
    Exp2Memo keyTrackPower;
    Exp2Memo tuneRatio;
    Exp2Memo bendRatio;
};

inline void latchOscillatorModel (Voice& voice, bool mk2)
{
    auto& bank = voice.oscillators;
    if (mk2 != bank.model) [[unlikely]]
    {
        // Every set is already cached for the rate, so this only looks them up.
        bank.model = mk2;

        if (mk2 != bank.triangle.model)
        {
            bank.triangle.model = mk2;

            if (bank.triangle.sampleRate > 0.0)
                bank.triangle.prepare (bank.triangle.sampleRate);
        }

        if (bank.sampleRate > 0.0)
            bank.prepare (bank.sampleRate);
    }

    // The colour depends only on the model and the rate, which prepare already took into account.
    if (voice.noise.colourMk2 != mk2) [[unlikely]]
    {
        voice.noise.colourMk2 = mk2;
        voice.noise.updateColour();
    }
}

inline void Voice::latchOscillatorModels (bool mask)
{
    if (mask)
        latchOscillatorModel (*this, oscModel == 1);
}

inline float nextNoise (Voice& voice)
{
    return voice.noise.next();
}

} // namespace jq04
