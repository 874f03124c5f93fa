/*
 * Prepares a voice for a sample rate, turns each block's settings into coefficients and states,
 * and keeps the stack of held keys that drives pitch and envelope. prepare comes first, since it
 * stores the rates from which update derives its glide, envelope, LFO and high-pass values. update
 * changes a sounding voice gradually, through smoothers and a model crossfade, and an idle one at
 * once. Rendering is handed to VoiceRender, which works directly on the members set here.
 */
#include "voice/Voice.h"

#include "dsp/FastMath.h"
#include "oscillators/WavetableCache.h"
#include "tuning/NoteToFrequency.h"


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

    constexpr double kMk1ResonanceHigh = 0.65;


    // Coefficient of a one-pole smoother that covers about 63 % of the remaining distance in the
    // given time. At 48 kHz, 3 ms is 144 samples, so each sample closes 1 - exp (-1 / 144), about
    // 0.0069 of the gap.
    double timeCoefficient (double seconds, double rate)
    {
        return 1.0 - std::exp (-1.0 / (seconds * rate));
    }

    // The tangent makes the trapezoidal high-pass put its corner exactly at hz, which has to lie
    // below half the rate.
    double highPassCoefficient (double hz, double rate)
    {
        return std::tan (kPi * hz / rate);
    }

    // Maps feet 1..4 to the footage index 0..3. The noise setting, feet 0, clamps to index 0, so a
    // key still gets a valid frequency.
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

    // For index 2, 27 kOhm beside 82 kOhm is about 20.3 kOhm, which with 1 uF gives about 7.8 Hz.
    const double r = kRankOhms[std::clamp (index, 0, 2)];
    const double parallel = r * kParallelOhms / (r + kParallelOhms);
    return 1.0 / (2.0 * kPi * parallel * kFarads);
}

void Voice::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;

    smoothingCoeff = timeCoefficient (kSmoothingSeconds, sampleRate);
    gateCoeff = timeCoefficient (kGateSeconds, sampleRate);
    // Linear gain change per sample: 2.5 ms at 48 kHz is 120 samples, so 1 / 120 each.
    crossfadeStep = 1.0 / (sampleRate * kCrossfadeSeconds);

    gateLevel = 0.0;
    // Makes the next update settle the smoothers on its values even if the voice is not idle.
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

    // The triangle was prepared above with its own model flag. If the bank's differs, its tables
    // must be taken again for the bank's model.
    if (oscillators.triangle.model != oscillators.model)
    {
        oscillators.triangle.model = oscillators.model;

        if (oscillators.triangle.sampleRate > 0.0)
            oscillators.triangle.prepare (oscillators.triangle.sampleRate);
    }

    // Building both models' sets now leaves only a lookup for a model switch while rendering.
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
    filterMk1.clearStates();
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
    // Read before the changes below, because it decides both the model latch and whether the
    // smoothers jump.
    const bool wasIdle = isIdle();

    settings = newSettings;

    if (sampleRate > 0.0)
        couplingCoeff = highPassCoefficient (couplingCutoffHz (settings.vcaRank), sampleRate);

    // The setting counts the waves in the opposite order to the bank: wave 0 becomes index 4 and
    // wave 4 becomes index 0.
    oscillators.waveIndex = std::clamp (4 - settings.wave, 0, 4);

    const double glide = settings.glide;
    oscillators.glideTime = glide;
    oscillators.glideCoeff = glide <= 1.0e-4 ? 1.0 : timeCoefficient (glide, oscillators.sampleRate);

    drift.age = std::clamp (static_cast<double> (settings.age), 0.0, 1.0);
    const double age = drift.age;

    // The age high-pass runs from 0.72 Hz when new to 155 Hz when fully aged.
    const double highPassHz = std::clamp (0.72 + 154.28 * age, 0.1, 400.0);
    // Skips the tangent in blocks where the age has not moved the corner.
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
    // The geometric middle of the control range, about 2.86 Hz, gives an exponent of one half and
    // so 20 * 10 = 200 Hz.
    if (settings.lfoAudio != 0)
        lfoRate = 20.0 * std::pow (100.0, std::log (lfoRate / 0.418) / std::log (19.5 / 0.418));

    lfo.rate = lfoRate;
    lfo.increment = lfoRate / lfo.sampleRate;

    pwmLfo.rate = settings.pwmSpeed;
    pwmLfo.increment = pwmLfo.rate / pwmLfo.sampleRate;

    // Compared with the latched models, not the previous settings, so a change stays pending from
    // block to block until it is latched.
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
        // The old models stay latched here while the voice fades out; switching them at full gain
        // would click.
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

    // Reached on the first update after prepare and whenever the voice was idle. A sounding voice
    // has already returned, so whatever it needs each block must stand above that return.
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

    // The first key jumps straight to its pitch. Legato keys, and a first key with glideFromLast
    // set, leave the old frequency as the start of the glide.
    if (wasEmpty && ! glideFromLast)
    {
        const double frequency = noteToFrequency (key, feetIndex (settings.feet), 1.0, kMasterClockHz);
        oscillators.frequency = frequency;
        oscillators.targetFrequency = frequency;
    }

    // The flag serves one note only, and a legato key uses it up as well.
    glideFromLast = false;

    // The level is kept: a voice still releasing re-attacks from where it is.
    if (wasEmpty)
        envelope.stage = EnvelopeStage::attack;
}

void Voice::noteOff (int key)
{
    // A key pressed twice is on the stack twice and needs two releases; a key that is not held is
    // ignored.
    const auto held = std::find (noteStack.begin(), noteStack.end(), key);
    if (held == noteStack.end())
        return;

    noteStack.erase (held);

    // currentKey keeps its value when the stack empties, so the release tail stays on the last
    // key. An idle envelope is not moved to release.
    if (noteStack.empty())
    {
        if (envelope.stage != EnvelopeStage::idle)
            envelope.stage = EnvelopeStage::release;
    }
    else
    {
        // With 60, 64 and 67 held, releasing 64 leaves 67 current, and releasing 67 then returns
        // to 60. The envelope is not restarted.
        currentKey = noteStack.back();
    }
}

float Voice::renderSample()
{
    return VoiceRender<Voice>::renderSample (*this, false, true);
}

float Voice::renderFiltered (double env, double lfoValue, double lfoUni, double pwmLfoValue, bool idleTick)
{
    return VoiceRender<Voice>::renderFiltered (*this, env, lfoValue, lfoUni, pwmLfoValue, idleTick, true);
}

} // namespace jq04
