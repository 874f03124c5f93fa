#pragma once

#include <cstdint>

namespace jq04
{

/** Every parameter's value in engine units, snapshotted once per audio block by the
    processor and copied by each voice. Integer fields hold a choice index or a switch
    (0 off, 1 on); real fields are in the parameter's own units.

    The defaults are what a voice plays before its first update; two of them
    (pwmSpeed, vcaEgDepth) deliberately differ from the parameter defaults.
*/
struct VoiceSettings
{
    int32_t wave = 3;          // 0 PWM, 1 Pulse, 2 Square, 3 Sawtooth, 4 Triangle
    int32_t feet = 3;          // 0 WN (noise), 1 32', 2 16', 3 8', 4 4'
    int32_t resonance = 0;     // Mark I resonance: 0 Low, 1 High
    int32_t modDest = 0;       // 0 VCO, 1 VCF
    int32_t filterMode = 0;    // filter and VCA model: 0 Mark I, 1 Mark II
    int32_t vcaMode = 0;       // 0 ENV, 1 GATE
    int32_t voiceMode = 0;     // 0 MONO, 1 POLY
    int32_t panMode = 0;       // 0 MONO, 1 STEREO, 2 BINAURAL
    float spread = 0.6f;
    int32_t model = 0;         // oscillator and noise model: 0 Mark I, 1 Mark II
    int32_t noiseFloor = 1;
    int32_t glideRelease = 0;
    float vcfKeyTrack = 0.0f;
    int32_t vcfKeyTune = 0;
    int32_t egLoop = 0;
    int32_t lfoAudio = 0;
    int32_t thump = 1;
    float thumpAmount = -1.0f; // negative: the voice picks its automatic amount
    int32_t vcaRank = 0;       // coupling high-pass: 0 "90 Hz", 1 "50 Hz", 2 "7.8 Hz"
    float pitch = 0.0f;        // semitones
    float tune = 0.0f;         // cents
    float glide = 0.0f;        // seconds
    float pwmSpeed = 3.0f;     // Hz
    float cutoff = 0.8f;
    float resonanceC = 0.2f;   // Mark II resonance
    float vcfEgDepth = 0.0f;
    float breathVcf = 0.0f;
    float attack = 0.01f;      // seconds
    float decay = 0.2f;        // seconds
    float sustain = 0.8f;
    float release = 0.2f;      // seconds
    float vcaEgDepth = 1.0f;
    float breathVca = 0.0f;
    float volume = 0.8f;
    float lfoSpeed = 5.0f;     // Hz
    float modDepth = 0.0f;
    float age = 0.0f;
};

static_assert (sizeof (VoiceSettings) == 37 * 4, "VoiceSettings holds 37 four-byte fields");

} // namespace jq04
