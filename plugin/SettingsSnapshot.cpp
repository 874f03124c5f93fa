/*
 * Copies the parameter tree's live values into one plain record, so that a block can work from a
 * single set of settings. Each id is looked up by name and its atomic read; continuous values stay
 * floats, choices become whole indices. Two fields depend on filterMode, which is therefore read
 * before them.
 */
#include "SettingsSnapshot.h"

namespace
{
float rawValue (juce::AudioProcessorValueTreeState& apvts, const char* id)
{
    // The id must exist in the layout, since the returned pointer is dereferenced directly.
    // Relaxed order only makes each value whole by itself, so two parameters changed together may
    // arrive one block apart.
    return apvts.getRawParameterValue (id)->load (std::memory_order_relaxed);
}

int32_t rawIndex (juce::AudioProcessorValueTreeState& apvts, const char* id)
{
    // The cast drops any fraction; choice 2 is held as 2.0 and gives 2.
    return static_cast<int32_t> (rawValue (apvts, id));
}
} // namespace

jq04::VoiceSettings readVoiceSettings (juce::AudioProcessorValueTreeState& apvts)
{
    jq04::VoiceSettings s;

    s.wave = rawIndex (apvts, "wave");
    s.feet = rawIndex (apvts, "feet");
    s.pitch = rawValue (apvts, "pitch");
    s.tune = rawValue (apvts, "tune");
    s.glide = rawValue (apvts, "glide");
    s.pwmSpeed = rawValue (apvts, "pwmSpeed");
    s.cutoff = rawValue (apvts, "cutoff");
    s.filterMode = rawIndex (apvts, "filterMode");
    s.model = s.filterMode;
    s.resonance = rawIndex (apvts, "resonance");
    s.resonanceC = rawValue (apvts, "resonanceC");
    s.vcfEgDepth = rawValue (apvts, "vcfEgDepth");
    s.breathVcf = rawValue (apvts, "breathVcf");
    s.attack = rawValue (apvts, "attack");
    s.decay = rawValue (apvts, "decay");
    s.sustain = rawValue (apvts, "sustain");
    s.release = rawValue (apvts, "release");
    s.vcaEgDepth = rawValue (apvts, "vcaEgDepth");
    s.vcaMode = rawIndex (apvts, "vcaMode");
    s.breathVca = rawValue (apvts, "breathVca");
    s.volume = rawValue (apvts, "volume");
    s.lfoSpeed = rawValue (apvts, "lfoSpeed");
    s.modDepth = rawValue (apvts, "modDepth");
    s.modDest = rawIndex (apvts, "modDest");
    s.voiceMode = rawIndex (apvts, "voiceMode");
    s.panMode = rawIndex (apvts, "panMode");
    s.spread = rawValue (apvts, "spread");
    s.age = rawValue (apvts, "age");
    s.noiseFloor = rawIndex (apvts, "noiseFloor");
    s.glideRelease = rawIndex (apvts, "glideRelease");
    s.vcfKeyTrack = rawValue (apvts, "vcfKeyTrack");
    s.vcfKeyTune = rawIndex (apvts, "vcfKeyTune");
    s.egLoop = rawIndex (apvts, "egLoop");
    s.lfoAudio = rawIndex (apvts, "lfoAudio");
    s.thump = rawIndex (apvts, "thump");
    // Each model has its own rank parameter: filterMode 1 reads vcaRankMkII, any other value
    // vcaRankMkI.
    s.vcaRank = rawIndex (apvts, s.filterMode == 1 ? "vcaRankMkII" : "vcaRankMkI");

    return s;
}
