#include "PluginProcessor.h"

#include "ParameterLayout.h"
#include "ProgramInfo.h"

#include <algorithm>
#include <cmath>
#include <random>

juce::AudioProcessor::BusesProperties ZORVELJQ04Processor::makeBusLayout()
{
    return BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}

juce::String ZORVELJQ04Processor::buildDescription (WrapperType wrapper)
{
    return zorvel::buildDescription (wrapper);
}

ZORVELJQ04Processor::ZORVELJQ04Processor()
    : juce::AudioProcessor (makeBusLayout()),
      apvts (*this, nullptr, "PARAMETERS", createParameterLayout()),
      nonFiniteGuard (*this),
      diary (*apvts.getParameter ("filterMode"), buildDescription (wrapperType)),
      presetManager (apvts,
                     [this] { return unitSeed.load(); },
                     [this] (uint32_t seed)
                     {
                         unitSeed.exchange (seed);
                         reseedPending.exchange (true);
                     })
{
    diary.log (zorvel::DiaryEvent::instanceCreated, filterModeValue());

    unitSeed.exchange (static_cast<uint32_t> (std::random_device {}()) | 1u);
    applyUnitSeed (unitSeed.load());
}

ZORVELJQ04Processor::~ZORVELJQ04Processor() = default;

float ZORVELJQ04Processor::filterModeValue() const
{
    // This is the normalised 0 to 1 value, not the choice index that readVoiceSettings takes.
    return apvts.getParameter ("filterMode")->getValue();
}

const juce::String ZORVELJQ04Processor::getName() const { return zorvel::kProductName; }

void ZORVELJQ04Processor::prepareToPlay (double hostSampleRate, int)
{
    // A host that reports no usable rate gets the framework's default one rather than
    // coefficients of infinity.
    const double sampleRate = std::isfinite (hostSampleRate) && hostSampleRate > 0.0 ? hostSampleRate : 44100.0;

    diary.log (zorvel::DiaryEvent::prepareToPlay, filterModeValue());
    firstBlock = true;

    for (auto& slot : voices)
    {
        slot.voice.prepare (sampleRate);
        clearPlayingState (slot);
        slot.note = -1;
        slot.gated = false;
        slot.startCounter = 0;
    }

    noiseDrift.prepare (sampleRate);
    // Restarts along with every slot's startCounter: counts left over from before would make old
    // slots look newer than fresh notes.
    noteCounter = 0;

    voicePath = jq04::LanePath::available (requestedVoicePath);
    if (voicePath != jq04::VoicePath::perVoice)
        lanePath.use (voicePath);
}

void ZORVELJQ04Processor::clearPlayingState (VoiceSlot& slot)
{
    auto& v = slot.voice;

    auto& bank = v.oscillators;
    bank.phase = 0.0;
    bank.triangle.spurs.resetPhases();
    for (auto* osc : { &bank.square, &bank.sawtooth, &bank.pulse })
        if (osc->spurs != nullptr)
            osc->spurs->resetPhases();
    bank.pwmSpurs.resetPhases();

    v.noise.state1 = v.noise.state2 = v.noise.state3 = 0.0f;
    v.envelope.stage = jq04::EnvelopeStage::idle;
    v.envelope.level = 0.0;
    v.lfo.phase = 0.0;
    v.pwmLfo.phase = 0.0;
    v.filterMk1.clearStates();
    v.filterMk2.state1 = v.filterMk2.state2 = v.filterMk2.state3 = v.filterMk2.state4 = 0.0;
    v.filterMk2.noiseSeed = 0x9e3779b9u;
    v.vca.level1 = v.vca.level2 = 0.0;
    v.vca.thumpState1 = v.vca.thumpState2 = 0.0;
    v.output.highPassState = 0.0;
    v.gateLevel = 0.0;
    v.couplingState = 0.0;
    v.noteStack.clear();
}

// Beyond what prepareToPlay clears, the states that a value which is no number would never
// leave: the glide's frequencies (back where prepare puts them), the spurs' gain memory and
// noise, the drift's walks. The update then settles the smoothers at once, as a resting voice's
// are, ends a crossfade and derives every coefficient again from the voice's settings.
void ZORVELJQ04Processor::resetBrokenVoice (VoiceSlot& slot)
{
    constexpr double kPreparedFrequencyHz = 110.0;

    clearPlayingState (slot);
    slot.note = -1;
    slot.gated = false;

    auto& v = slot.voice;
    auto& bank = v.oscillators;
    bank.frequency = kPreparedFrequencyHz;
    bank.targetFrequency = kPreparedFrequencyHz;
    for (auto* spurs : { &bank.triangle.spurs, &bank.squareSpurs, &bank.sawtoothSpurs, &bank.pulseSpurs, &bank.pwmSpurs })
    {
        // Every gain, the silenced tones' padding included: the tones are summed in groups of four.
        std::fill (spurs->gains.begin(), spurs->gains.end(), 0.0);
        spurs->lastFrequency = -1.0;
        spurs->noiseState = 0.0;
    }
    v.drift.walk1 = v.drift.walk2 = v.drift.walk3 = 0.0;

    v.update (v.settings);
}

void ZORVELJQ04Processor::releaseResources() {}

double ZORVELJQ04Processor::getTailLengthSeconds() const { return 5.0; }
bool ZORVELJQ04Processor::acceptsMidi() const { return true; }
bool ZORVELJQ04Processor::producesMidi() const { return false; }

bool ZORVELJQ04Processor::hasEditor() const { return true; }

int ZORVELJQ04Processor::getNumPrograms() { return 1; }
int ZORVELJQ04Processor::getCurrentProgram() { return 0; }
void ZORVELJQ04Processor::setCurrentProgram (int) {}

// Hosts' VST3 validators reject a program without a name, so the one program has one.
const juce::String ZORVELJQ04Processor::getProgramName (int) { return "Init"; }

void ZORVELJQ04Processor::changeProgramName (int, const juce::String&) {}

bool ZORVELJQ04Processor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // Mono is accepted besides the default stereo; a disabled output is neither, so it is refused.
    const auto& output = layouts.getMainOutputChannelSet();
    return output == juce::AudioChannelSet::stereo() || output == juce::AudioChannelSet::mono();
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new ZORVELJQ04Processor();
}
