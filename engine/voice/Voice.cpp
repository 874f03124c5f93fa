#include "voice/Voice.h"

#include "dsp/FastMath.h"
#include "oscillators/WavetableCache.h"
#include "tuning/NoteToFrequency.h"
#include "voice/TptHighPass.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace jq04
{

namespace
{
    constexpr double kPi = std::numbers::pi;

    constexpr double kSmoothingSeconds = 0.015;
    constexpr double kGateSeconds = 0.003;
    constexpr double kCrossfadeSeconds = 0.0025;
    constexpr double kMk1VcaSeconds = 0.0015;
    constexpr double kThumpHz = 10.0;
    constexpr uint32_t kPrepareNoiseSeed = 0x9e3779b9u;
    constexpr double kPrepareCutoffHz = 1000.0;
    constexpr double kPrepareFrequencyHz = 110.0;

    // Room for every key held at once, so that holding keys does not allocate on the audio thread.
    constexpr size_t kNoteStackCapacity = 128;

    constexpr double kMk1DeadZone = 0.03;
    constexpr double kMk1ThumpAmount = 0.044;
    constexpr double kMk1ResonanceHigh = 0.65;

    // Mark II resonance: the oscillator fades out of the filter above this smoothed value, and
    // the key tuning of the self-oscillation pitch comes in over the last stretch below it.
    constexpr double kMk2FullResonance = 0.95;
    constexpr double kMk2KeyTuneStart = 0.92;

    double timeCoefficient (double seconds, double rate)
    {
        return 1.0 - std::exp (-1.0 / (seconds * rate));
    }

    double highPassCoefficient (double hz, double rate)
    {
        return std::tan (kPi * hz / rate);
    }

    int feetIndex (int feet)
    {
        return std::clamp (feet - 1, 0, 3);
    }
}

double couplingCutoffHz (int index)
{
    // 1 uF into the rank resistor in parallel with 82 kOhm.
    constexpr double kRankOhms[] = { 1800.0, 3300.0, 27000.0 };
    constexpr double kParallelOhms = 82000.0;
    constexpr double kFarads = 1.0e-6;

    const double r = kRankOhms[std::clamp (index, 0, 2)];
    const double parallel = r * kParallelOhms / (r + kParallelOhms);
    return 1.0 / (2.0 * kPi * parallel * kFarads);
}

void Voice::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;

    smoothingCoeff = timeCoefficient (kSmoothingSeconds, sampleRate);
    gateCoeff = timeCoefficient (kGateSeconds, sampleRate);
    crossfadeStep = 1.0 / (sampleRate * kCrossfadeSeconds);

    gateLevel = 0.0;
    smoothersPrimed = false;

    couplingCoeff = highPassCoefficient (couplingCutoffHz (settings.vcaRank), sampleRate);
    couplingState = 0.0;

    oscillators.sampleRate = sampleRate;
    oscillators.phase = 0.0;
    oscillators.frequency = kPrepareFrequencyHz;
    oscillators.targetFrequency = kPrepareFrequencyHz;
    oscillators.glideCoeff = 1.0;
    oscillators.triangle.prepare (sampleRate);
    oscillators.prepare (sampleRate);

    if (oscillators.triangle.model != oscillators.model)
    {
        oscillators.triangle.model = oscillators.model;

        if (oscillators.triangle.sampleRate > 0.0)
            oscillators.triangle.prepare (oscillators.triangle.sampleRate);
    }

    prepareAllTables (sampleRate);

    noise.sampleRate = sampleRate;
    noise.seed = kPrepareNoiseSeed;
    noise.hasCached = false;
    noise.updateColour();
    noise.state1 = 0.0f;
    noise.state2 = 0.0f;
    noise.state3 = 0.0f;

    envelope.sampleRate = sampleRate;
    envelope.stage = EnvelopeStage::idle;
    envelope.level = 0.0;
    envelope.updateCoefficients();

    for (auto* l : { &lfo, &pwmLfo })
    {
        l->sampleRate = sampleRate;
        l->phase = 0.0;
    }

    filterMk1.sampleRate = sampleRate;
    filterMk1.state1 = 0.0;
    filterMk1.state2 = 0.0;
    filterMk1.setCutoff (kPrepareCutoffHz);

    filterMk2.sampleRate = sampleRate;
    filterMk2.state1 = 0.0;
    filterMk2.state2 = 0.0;
    filterMk2.state3 = 0.0;
    filterMk2.state4 = 0.0;
    filterMk2.noiseSeed = kPrepareNoiseSeed;
    filterMk2.setCutoff (kPrepareCutoffHz);
    filterMk2.setResonance (0.0);

    vca.sampleRate = sampleRate;
    vca.level1 = 0.0;
    vca.level2 = 0.0;
    vca.thumpCoeff = highPassCoefficient (kThumpHz, sampleRate);
    vca.thumpState1 = 0.0;
    vca.thumpState2 = 0.0;
    vca.coeffMk1 = timeCoefficient (kMk1VcaSeconds, sampleRate);

    output.sampleRate = sampleRate;
    output.highPassCoeff = highPassCoefficient (output.highPassHz, sampleRate);
    output.highPassState = 0.0;

    drift.prepare (sampleRate);

    noteStack.clear();
    noteStack.reserve (kNoteStackCapacity);
}

void Voice::update (const VoiceSettings& newSettings)
{
    const bool wasIdle = isIdle();

    settings = newSettings;

    if (sampleRate > 0.0)
        couplingCoeff = highPassCoefficient (couplingCutoffHz (settings.vcaRank), sampleRate);

    oscillators.waveIndex = std::clamp (4 - settings.wave, 0, 4);

    const double glide = settings.glide;
    oscillators.glideTime = glide;
    oscillators.glideCoeff = glide <= 1.0e-4 ? 1.0 : timeCoefficient (glide, oscillators.sampleRate);

    drift.age = std::clamp (static_cast<double> (settings.age), 0.0, 1.0);
    const double age = drift.age;

    // The age high-pass runs from 0.72 Hz when new to 155 Hz when fully aged.
    const double highPassHz = std::clamp (0.72 + 154.28 * age, 0.1, 400.0);
    if (highPassHz != output.highPassHz)
    {
        output.highPassHz = highPassHz;
        output.highPassCoeff = highPassCoefficient (highPassHz, output.sampleRate);
    }

    output.saturation = std::clamp (0.06 * age * age, 0.0, 0.5);

    // Age makes every envelope time up to 18 % shorter; sustain is a level and stays.
    const double timeScale = 1.0 - 0.18 * age;
    const double attack = settings.attack;
    const double decay = settings.decay;
    const double release = settings.release;
    envelope.attack = attack * timeScale;
    envelope.decay = decay * timeScale;
    envelope.sustain = std::clamp (static_cast<double> (settings.sustain), 0.0, 1.0);
    envelope.release = release * timeScale;
    envelope.updateCoefficients();
    envelope.loop = settings.egLoop != 0;

    // At audio rates the control range 0.418..19.5 Hz maps exponentially onto 20..2000 Hz.
    double lfoRate = settings.lfoSpeed;
    if (settings.lfoAudio != 0)
        lfoRate = 20.0 * std::pow (100.0, std::log (lfoRate / 0.418) / std::log (19.5 / 0.418));

    lfo.rate = lfoRate;
    lfo.increment = lfoRate / lfo.sampleRate;

    pwmLfo.rate = settings.pwmSpeed;
    pwmLfo.increment = pwmLfo.rate / pwmLfo.sampleRate;

    const bool modelChanged = settings.filterMode != filterModel || settings.model != oscModel;

    if (wasIdle)
    {
        filterModel = settings.filterMode;
        oscModel = settings.model;
        crossfadeGain = 1.0;
        crossfadeDir = 0;
    }
    else if (modelChanged)
    {
        crossfadeDir = -1;
    }
    else if (crossfadeDir == -1)
    {
        // The model went back during the fade-out: fade in again without a switch.
        crossfadeDir = 1;
    }

    resonanceMk1Target = settings.resonance != 0 ? kMk1ResonanceHigh : 0.0;
    output.gain = std::clamp (static_cast<double> (settings.volume), 0.0, 1.0);
    noiseMode = settings.feet == 0;

    // A note must never start with a sweep from stale smoother values.
    if (smoothersPrimed && ! wasIdle)
        return;

    smoothersPrimed = true;
    cutoffSmooth.settle (settings.cutoff);
    egDepthSmooth.settle (settings.vcfEgDepth);
    resonanceSmooth.settle (settings.resonanceC);
    resonanceMk1Smooth.settle (resonanceMk1Target);
}

void Voice::noteOn (int key)
{
    const bool wasEmpty = noteStack.empty();
    noteStack.push_back (key);
    currentKey = key;

    if (wasEmpty && ! glideFromLast)
    {
        const double frequency = noteToFrequency (key, feetIndex (settings.feet), 1.0, kMasterClockHz);
        oscillators.frequency = frequency;
        oscillators.targetFrequency = frequency;
    }

    glideFromLast = false;

    // The level is kept: a voice still releasing re-attacks from where it is.
    if (wasEmpty)
        envelope.stage = EnvelopeStage::attack;
}

void Voice::noteOff (int key)
{
    const auto held = std::find (noteStack.begin(), noteStack.end(), key);
    if (held == noteStack.end())
        return;

    noteStack.erase (held);

    if (noteStack.empty())
    {
        if (envelope.stage != EnvelopeStage::idle)
            envelope.stage = EnvelopeStage::release;
    }
    else
    {
        currentKey = noteStack.back();
    }
}

float Voice::renderSample()
{
    drift.tick();
    const double env = envelope.step();
    const double lfoValue = lfo.tick();
    const double pwmLfoValue = pwmLfo.tick();

    const float filtered = renderFiltered (env, lfoValue, (lfoValue + 1.0) * 0.5, pwmLfoValue, false);

    const double gateTarget = noteStack.empty() ? 0.0 : 1.0;
    gateLevel += (gateTarget - gateLevel) * gateCoeff;
    if (gateLevel < 1.0e-5)
        gateLevel = 0.0;

    // vcaMode 0 (ENV): the envelope opens the VCA; 1 (GATE): the smoothed gate does.
    const double vcaEgDepth = settings.vcaEgDepth;
    const double breathVca = settings.breathVca;
    const double control = vcaEgDepth * (settings.vcaMode != 0 ? gateLevel : env) + breathVca * breath;
    const double clampedControl = std::clamp (control, 0.0, 1.0);
    const bool mk1 = filterModel != 1;

    // The Mark I VCA stays shut until its control passes a small threshold.
    double vcaTarget = clampedControl;
    if (mk1)
        vcaTarget = vcaTarget > kMk1DeadZone ? (vcaTarget - kMk1DeadZone) / (1.0 - kMk1DeadZone) : 0.0;

    vca.level1 += (vcaTarget - vca.level1) * vca.coeff;
    if (mk1)
        vca.level2 += (vca.level1 - vca.level2) * vca.coeffMk1;
    else
        vca.level2 = vca.level1;

    float s = static_cast<float> (static_cast<double> (filtered) * vca.level2);

    if (settings.thump != 0)
    {
        const double amount = settings.thumpAmount >= 0.0f ? static_cast<double> (settings.thumpAmount)
                                                           : (mk1 ? kMk1ThumpAmount : 0.0);
        if (amount > 0.0)
        {
            // A fall of the control (key off) gives a positive low bump, a rise a negative one.
            const double t = -amount * clampedControl;
            const double once = tptHighPass (t, vca.thumpCoeff, vca.thumpState1);
            s += static_cast<float> (tptHighPass (once, vca.thumpCoeff, vca.thumpState2));
        }
    }

    if (crossfadeDir != 0)
    {
        crossfadeGain += crossfadeDir * crossfadeStep;

        if (crossfadeGain <= 0.0)
        {
            // Silent: the new models take over from the next sample and fade in.
            filterModel = settings.filterMode;
            oscModel = settings.model;
            crossfadeGain = 0.0;
            crossfadeDir = 1;
        }
        else if (crossfadeGain >= 1.0)
        {
            crossfadeGain = 1.0;
            crossfadeDir = 0;
        }

        s = static_cast<float> (static_cast<double> (s) * crossfadeGain);
    }

    double y = static_cast<double> (s) * output.gain;
    if (output.saturation > 0.0)
        y -= (y * y - 0.5 * y * y * y) * output.saturation;

    return static_cast<float> (tptHighPass (y, output.highPassCoeff, output.highPassState));
}

float Voice::renderFiltered (double env, double lfoValue, double lfoUni, double pwmLfoValue, bool idleTick)
{
    const double age = drift.age;
    const double pitch = settings.pitch;
    const double tune = settings.tune;
    const double modDepth = settings.modDepth;

    // The wheel raises the modulation from the modDepth setting up to full.
    const double modAmount = std::clamp (modDepth + (1.0 - modDepth) * modWheel, 0.0, 1.0);

    // With no key held the pitch target stays frozen: bend, LFO and drift stop moving it.
    if (! noteStack.empty())
    {
        double lfoSemitones = 0.0;
        if (settings.modDest == 0)
            lfoSemitones = modAmount * lfoValue * (settings.lfoAudio != 0 ? 4.0 : 0.25);

        const double driftCents = drift.norm1 * drift.walk1 * (1.5 + 8.5 * age) + 25.0 * age * drift.offset;
        const double semitones = pitch + pitchBend + tune / 100.0 + lfoSemitones + driftCents / 100.0;

        oscillators.targetFrequency = noteToFrequency (currentKey, feetIndex (settings.feet),
                                                       fastmath::exp2 (semitones / 12.0), kMasterClockHz);
    }

    // The PWM LFO swings the width between 0.105 (at -1) and 0.5 (at +1).
    if (settings.wave == 0)
        oscillators.pulseWidth = std::clamp (0.5 - (1.0 - pwmLfoValue) * 0.1975, 0.05, 0.95);

    const bool mk2Oscillators = oscModel == 1;
    if (mk2Oscillators != oscillators.model)
    {
        // Every set is already cached for the rate, so this only looks them up.
        oscillators.model = mk2Oscillators;

        if (mk2Oscillators != oscillators.triangle.model)
        {
            oscillators.triangle.model = mk2Oscillators;

            if (oscillators.triangle.sampleRate > 0.0)
                oscillators.triangle.prepare (oscillators.triangle.sampleRate);
        }

        if (oscillators.sampleRate > 0.0)
            oscillators.prepare (oscillators.sampleRate);
    }

    // The colour depends only on the model and the rate, which prepare already took into account.
    if (noise.colourMk2 != mk2Oscillators)
    {
        noise.colourMk2 = mk2Oscillators;
        noise.updateColour();
    }

    // An idle filter at full resonance rings on its own: its source is silent and stands still.
    float source = 0.0f;
    if (! (idleTick && settings.resonanceC >= 1.0f))
        source = noiseMode ? noise.next() : stepOscillator();

    const double k = smoothingCoeff;
    const double cutoffSmoothed = cutoffSmooth.advance (settings.cutoff, k);
    const double egDepthSmoothed = egDepthSmooth.advance (settings.vcfEgDepth, k);
    const double breathVcf = settings.breathVcf;

    const double cutoffDrift = settings.vcfKeyTune != 0
                                 ? -0.01 * age
                                 : drift.norm2 * drift.walk2 * (0.005 + 0.015 * age) - 0.01 * age;

    double cutoffControl = breathVcf * breath + (egDepthSmoothed * env + cutoffSmoothed) + cutoffDrift;
    if (settings.modDest == 1)
        cutoffControl += modAmount * 0.5 * lfoUni;

    // Key tracking about key 60: full with key tune, else by the vcfKeyTrack amount.
    double keyFactor = 1.0;
    if (settings.vcfKeyTune != 0)
        keyFactor = keyTrackPower ((currentKey - 60) / 12.0);
    else if (settings.vcfKeyTrack > 0.0f)
    {
        const double keyTrack = settings.vcfKeyTrack;
        keyFactor = keyTrackPower ((currentKey - 60) * keyTrack / 12.0);
    }

    float out = 0.0f;

    if (filterModel == 0)
    {
        filterMk1.setResonance (resonanceMk1Smooth.advance (resonanceMk1Target, k));
        filterMk1.setCutoff (FilterMk1::controlToCutoff (cutoffControl) * keyFactor);
        out = filterMk1.process (source);
    }
    else
    {
        const double resonanceSmoothed = resonanceSmooth.advance (settings.resonanceC, k);

        // Age lowers the effective resonance, except at its two ends.
        const double v = std::clamp (resonanceSmoothed / kMk2FullResonance, 0.0, 1.0);
        filterMk2.setResonance (std::clamp ((1.0 - 0.25 * age * (1.0 - v)) * v, 0.0, 1.0));

        if (settings.vcfKeyTune != 0)
        {
            // The key's 8' pitch with pitch and fine tune, without bend, LFO or drift.
            const double noteHz = noteToFrequency (currentKey, 2, tuneRatio ((tune / 100.0 + pitch) / 12.0),
                                                   kMasterClockHz);
            const double amount = std::clamp ((v - kMk2KeyTuneStart) / (1.0 - kMk2KeyTuneStart), 0.0, 1.0);
            filterMk2.setCutoffKeyed (cutoffControl, keyFactor, noteHz, bendRatio (pitchBend / 12.0), amount);
        }
        else
        {
            filterMk2.setCutoff (filterMk2.controlToCutoff (cutoffControl) * keyFactor);
        }

        // The oscillator fades out of a self-oscillating filter between 0.95 and 1.
        const double inputGain = resonanceSmoothed <= kMk2FullResonance
                                   ? 1.0
                                   : std::clamp (1.0 - (resonanceSmoothed - kMk2FullResonance) / (1.0 - kMk2FullResonance), 0.0, 1.0);
        out = filterMk2.process (static_cast<float> (static_cast<double> (source) * inputGain));
    }

    return static_cast<float> (tptHighPass (out, couplingCoeff, couplingState));
}

float Voice::stepOscillator()
{
    auto& bank = oscillators;

    // Each sample covers the fraction glideCoeff of the remaining interval in log-frequency.
    if (bank.glideCoeff < 1.0)
    {
        const double logFrequency = fastmath::log (bank.frequency);
        bank.frequency = fastmath::exp (logFrequency + (fastmath::log (bank.targetFrequency) - logFrequency) * bank.glideCoeff);
    }
    else
    {
        bank.frequency = bank.targetFrequency;
    }

    bank.phase += bank.frequency / bank.sampleRate;
    while (bank.phase >= 1.0)
        bank.phase -= 1.0;

    switch (bank.waveIndex)
    {
        case 1:  return bank.sawtooth.render (bank.phase, bank.frequency);
        case 2:  return bank.square.render (bank.phase, bank.frequency);
        case 3:  return bank.pulse.render (bank.phase, bank.frequency);
        case 4:  return bank.pwm.render (bank.phase, bank.frequency, bank.pulseWidth);
        default: return bank.triangle.render (bank.phase, bank.frequency);
    }
}

} // namespace jq04
