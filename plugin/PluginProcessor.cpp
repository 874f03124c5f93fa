#include "PluginProcessor.h"

#include "ParameterLayout.h"
#include "ProgramInfo.h"
#include "SettingsSnapshot.h"

juce::AudioProcessor::BusesProperties ZORVELJQ04Processor::makeBusLayout()
{
    return BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}

ZORVELJQ04Processor::ZORVELJQ04Processor()
    : juce::AudioProcessor (makeBusLayout()),
      apvts (*this, nullptr, "PARAMETERS", createParameterLayout()),
      presetManager (apvts,
                     [this] { return unitSeed.load(); },
                     [this] (uint32_t seed)
                     {
                         unitSeed.exchange (seed);
                         reseedPending.exchange (true);
                     })
{
}

ZORVELJQ04Processor::~ZORVELJQ04Processor() = default;

const juce::String ZORVELJQ04Processor::getName() const { return zorvel::kProductName; }

void ZORVELJQ04Processor::prepareToPlay (double, int) {}

void ZORVELJQ04Processor::releaseResources() {}

void ZORVELJQ04Processor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    settings = readVoiceSettings (apvts);
    buffer.clear();
}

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

void ZORVELJQ04Processor::getStateInformation (juce::MemoryBlock&) {}
void ZORVELJQ04Processor::setStateInformation (const void*, int) {}

bool ZORVELJQ04Processor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto& output = layouts.getMainOutputChannelSet();
    return output == juce::AudioChannelSet::stereo() || output == juce::AudioChannelSet::mono();
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new ZORVELJQ04Processor();
}
