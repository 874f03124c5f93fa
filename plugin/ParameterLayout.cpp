/*
 * Defines the parameters the plugin exposes to the host and keeps in its value tree: ids, names,
 * ranges, defaults and units. createParameterLayout passes each entry through a small typed
 * helper, which adds the parameter to one Layout, and returns that Layout by value. The ids are
 * the keys for lookup and saved state, so renaming one cuts it off from existing sessions. Choice
 * parameters store an index, so the order of their entries matters as much as their text.
 */
#include "ParameterLayout.h"

#include <cmath>
#include <memory>

namespace
{
using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;

// Audio Unit builds use this hint when ordering parameters, so one added after a release needs a
// higher hint to leave the existing order intact.
constexpr int kVersionHint = 1;

juce::ParameterID idFor (const char* id) { return { id, kVersionHint }; }

void addFloat (Layout& layout, const char* id, const char* name,
               juce::NormalisableRange<float> range, float defaultValue,
               const char* unitLabel = nullptr)
{
    if (unitLabel != nullptr)
        layout.add (std::make_unique<juce::AudioParameterFloat> (idFor (id), name, range, defaultValue,
                                                                 withUnitLabel (unitLabel)));
    else
        layout.add (std::make_unique<juce::AudioParameterFloat> (idFor (id), name, range, defaultValue));
}

void addChoice (Layout& layout, const char* id, const char* name,
                const juce::StringArray& choices, int defaultIndex)
{
    layout.add (std::make_unique<juce::AudioParameterChoice> (idFor (id), name, choices, defaultIndex));
}

void addBool (Layout& layout, const char* id, const char* name, bool defaultValue)
{
    layout.add (std::make_unique<juce::AudioParameterBool> (idFor (id), name, defaultValue));
}

// An interval of 0 leaves the range continuous; otherwise values snap to its multiples from start.
juce::NormalisableRange<float> linear (float start, float end, float interval = 0.0f)
{
    return { start, end, interval };
}
} // namespace

juce::StringArray makeHiPassChoices()
{
    return { "90 Hz", "50 Hz", "7.8 Hz" };
}

juce::AudioParameterFloatAttributes withUnitLabel (const juce::String& label)
{
    return juce::AudioParameterFloatAttributes().withLabel (label);
}

// Skews the range so that the control's halfway point gives centre, which must lie strictly
// between start and end. For 0 to 1 with centre 0.3 the skew is about 0.576, and 0.5 maps to 0.3.
juce::NormalisableRange<float> makeCentredRange (float start, float end, float centre)
{
    juce::NormalisableRange<float> range (start, end, 0.0f);
    range.setSkewForCentre (centre);
    return range;
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    Layout layout;

    const auto envelopeTime = makeCentredRange (0.00396f, 4.4f, 0.4f);
    // The geometric mean, about 1.89 Hz, puts equal frequency ratios (about 4.36) on either side
    // of the halfway point.
    const auto pwmSpeedCentre = static_cast<float> (std::sqrt (0.435 * 8.25));

    addChoice (layout, "wave", "Wave", { "PWM", "Pulse", "Square", "Sawtooth", "Triangle" }, 3);
    // Index 0 is noise, so the voice subtracts 1 to get its footage: 8' is index 3 here and 2
    // there.
    addChoice (layout, "feet", "Feet", { "WN", "32'", "16'", "8'", "4'" }, 3);
    addFloat  (layout, "pitch", "Pitch", linear (-12.0f, 12.0f, 0.01f), 0.0f, "st");
    addFloat  (layout, "tune", "Fine", linear (-50.0f, 50.0f, 0.1f), 0.0f, "ct");
    addFloat  (layout, "glide", "Glissando", makeCentredRange (0.0f, 6.0f, 0.8f), 0.0f, "s");
    addFloat  (layout, "pwmSpeed", "PWM Speed", makeCentredRange (0.435f, 8.25f, pwmSpeedCentre), 2.0f, "Hz");
    addFloat  (layout, "cutoff", "Cutoff", linear (0.0f, 1.0f), 0.8f);
    addChoice (layout, "filterMode", "Model", { "Mark I", "Mark II" }, 0);
    addChoice (layout, "resonance", "Resonance", { "Low", "High" }, 0);
    // From 0.85 up, an idle Mark II voice can keep its filter ringing; above 0.95 the oscillator
    // fades out of the filter.
    addFloat  (layout, "resonanceC", "Resonance (Mk II)", linear (0.0f, 1.0f), 0.2f);
    addFloat  (layout, "vcfEgDepth", "VCF EG Depth", linear (0.0f, 1.0f), 0.0f);
    addFloat  (layout, "breathVcf", "Breath VCF", linear (0.0f, 1.0f), 0.0f);
    addFloat  (layout, "attack", "Attack", envelopeTime, 0.01f, "s");
    addFloat  (layout, "decay", "Decay", envelopeTime, 0.2f, "s");
    addFloat  (layout, "sustain", "Sustain", linear (0.0f, 1.0f), 0.8f);
    addFloat  (layout, "release", "Release", envelopeTime, 0.2f, "s");
    addFloat  (layout, "vcaEgDepth", "VCA EG Depth", linear (0.0f, 1.0f), 0.2f);
    addChoice (layout, "vcaMode", "VCA Mode", { "ENV", "GATE" }, 0);
    addFloat  (layout, "breathVca", "Breath VCA", linear (0.0f, 1.0f), 0.0f);
    addFloat  (layout, "volume", "Volume", makeCentredRange (0.0f, 1.0f, 0.3f), 0.8f);
    addFloat  (layout, "lfoSpeed", "LFO Speed", makeCentredRange (0.418f, 19.5f, 4.0f), 5.0f, "Hz");
    addFloat  (layout, "modDepth", "Modulation", linear (0.0f, 1.0f), 0.0f);
    addChoice (layout, "modDest", "Mod Dest", { "VCO", "VCF" }, 0);
    addChoice (layout, "voiceMode", "Voice Mode", { "MONO", "POLY" }, 0);
    addChoice (layout, "panMode", "Pan Mode", { "MONO", "STEREO", "BINAURAL" }, 0);
    addFloat  (layout, "spread", "Spread", linear (0.0f, 1.0f), 0.6f);
    addFloat  (layout, "age", "Age", linear (0.0f, 1.0f), 0.0f);
    addBool   (layout, "noiseFloor", "Noise Floor", true);
    addBool   (layout, "glideRelease", "Glide on Release", false);
    // Has no effect while vcfKeyTune is on, since full tracking is chosen first.
    addFloat  (layout, "vcfKeyTrack", "VCF Key Track", linear (0.0f, 1.0f), 0.0f);
    addBool   (layout, "vcfKeyTune", "VCF Key Track II", false);
    addBool   (layout, "egLoop", "EG Loop", false);
    // Widens the LFO's full pitch swing from 0.25 to 4 semitones each way.
    addBool   (layout, "lfoAudio", "LFO Audio Rate", false);
    addBool   (layout, "thump", "Key-off Thump", true);
    addChoice (layout, "vcaRankMkI", "Hi Pass (Mk I)", makeHiPassChoices(), 0);
    addChoice (layout, "vcaRankMkII", "Hi Pass (Mk II)", makeHiPassChoices(), 1);

    return layout;
}
