/*
 * Runs a processor through fixed scripts and keeps the stereo samples it renders. Notes,
 * controllers and bends only join a MIDI queue, which render passes to its first block and then
 * empties, while set changes a parameter at once; the order of set, queue and render calls
 * therefore decides what each block sees. The lower half builds a list of named lambdas that act
 * on a session their caller creates, so an entry can't change the sample rate itself and carries
 * it beside the script. Script lengths are sample counts, not times.
 */
#include "ProcessorScenarios.h"

namespace jq04test
{
ProcessorSession::ProcessorSession (double rate, int maxBlock, const std::function<void (ZORVELJQ04Processor&)>& configure)
{
    // An empty std::function converts to false, so the default argument is skipped; calling it
    // would throw std::bad_function_call.
    if (configure)
        configure (processor);
    // Both seeds are set after configure, which overwrites whatever it did to them, and before
    // prepareToPlay, so the preparation already runs with the fixed values.
    processor.applyUnitSeed (0x2545f491u);
    processor.panRandom.setSeed (7);
    // prepareToPlay gets the two numbers as arguments but doesn't store them in the JUCE base
    // class; this call makes getSampleRate() and getBlockSize() agree with them.
    processor.setRateAndBufferSizeDetails (rate, maxBlock);
    processor.prepareToPlay (rate, maxBlock);
}

void ProcessorSession::set (const char* id, float value)
{
    // The id must name an existing parameter, since p is dereferenced below. The value is in the
    // parameter's own range, such as 17 for "tune", and convertTo0to1 maps it to the normalised
    // form that setValueNotifyingHost expects.
    auto* p = processor.apvts.getParameter (id);
    jassert (p != nullptr);
    p->setValueNotifyingHost (p->convertTo0to1 (value));
}

void ProcessorSession::loadFactoryPreset (int factoryIndex)
{
    auto& presets = processor.presetManager;
    // Rows are matched by the factoryIndex they carry, not by their position in the list; an index
    // that no row carries loads nothing.
    for (int row = 0; row < static_cast<int> (presets.entries.size()); ++row)
        if (presets.entries[(size_t) row].factoryIndex == factoryIndex)
            presets.loadPreset (row);
}

// Channel 1 throughout. The cast picks the 0..127 velocity overload of noteOn instead of the one
// that takes a float from 0 to 1. The position counts from the start of the first block of the
// next render.
void ProcessorSession::noteOn (int key, int at) { midi.addEvent (juce::MidiMessage::noteOn (1, key, (juce::uint8) 100), at); }
void ProcessorSession::noteOff (int key, int at) { midi.addEvent (juce::MidiMessage::noteOff (1, key), at); }
void ProcessorSession::controller (int number, int value, int at) { midi.addEvent (juce::MidiMessage::controllerEvent (1, number, value), at); }
// The value is the raw 14-bit wheel position, 0 to 16383, with 8192 as the centre.
void ProcessorSession::bend (int value, int at) { midi.addEvent (juce::MidiMessage::pitchWheel (1, value), at); }

void ProcessorSession::render (int samples, int blockSize)
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    for (int done = 0; done < samples; done += blockSize)
    {
        const int n = std::min (blockSize, samples - done);
        // The last block may be shorter: 9600 samples in blocks of 512 make 18 full blocks and one
        // of 384. The final argument keeps the allocation when shrinking, and nothing is cleared,
        // so the processor is handed the previous block's samples.
        buffer.setSize (2, n, false, false, true);
        processor.processBlock (buffer, midi);
        // Without this the same events would be played again in every following block.
        midi.clear();
        for (int i = 0; i < n; ++i)
        {
            output.push_back (buffer.getSample (0, i));
            output.push_back (buffer.getSample (1, i));
        }
    }
}

namespace
{
constexpr int kSecond = 48000;

// Four keys, then four more, bend and wheel while they sound, all released, then the tail.
void chordAndRelease (ProcessorSession& s, int root)
{
    // Root 45 gives 45, 49, 53 and 57 here, then 57, 60, 63 and 66 below: root + 12 is struck a
    // second time while held and later gets two note-offs. The highest key is root + 21, so a root
    // above 106 would leave the MIDI range.
    for (int i = 0; i < 4; ++i)
        s.noteOn (root + 4 * i, 37 * i);
    s.render (kSecond / 5);
    for (int i = 4; i < 8; ++i)
        s.noteOn (root + 3 * i, 11 * i);
    s.bend (9000, 100);
    s.controller (1, 90, 200);
    // A smaller block than in the render before; the bend at 100 and the wheel at 200 still fall
    // inside its first 256 samples.
    s.render (kSecond / 4, 256);
    for (int i = 0; i < 8; ++i)
        s.noteOff (i < 4 ? root + 4 * i : root + 3 * i, 50 * i);
    s.render (kSecond / 2);
}

ProcessorScenario factory (int index, bool poly)
{
    // Index and mode are captured by value because the lambda is run long after this function has
    // returned.
    return { "Factory" + std::to_string (index) + (poly ? "Poly" : ""), [index, poly] (ProcessorSession& s)
    {
        s.loadFactoryPreset (index);
        // Must follow the preset load, as a preset brings a voice mode of its own.
        if (poly)
            s.set ("voiceMode", 1.0f);
        chordAndRelease (s, 45);
    } };
}
} // namespace

std::vector<ProcessorScenario> processorScenarios()
{
    std::vector<ProcessorScenario> list;
    // The bound has to match the number of factory presets; each gives two entries, such as
    // Factory0 and Factory0Poly.
    for (int index = 0; index < 23; ++index)
    {
        list.push_back (factory (index, false));
        list.push_back (factory (index, true));
    }

    // Sets both parameters explicitly, so scripts don't depend on their defaults. The scripts
    // below copy this lambda, since the list outlives the function.
    const auto poly = [] (ProcessorSession& s, bool markII)
    {
        s.set ("voiceMode", 1.0f);
        s.set ("filterMode", markII ? 1.0f : 0.0f);
    };

    list.push_back ({ "ModelSwitchWhileSounding", [poly] (ProcessorSession& s)
    {
        poly (s, false);
        for (int i = 0; i < 5; ++i)
            s.noteOn (50 + 5 * i, 3 * i);
        s.render (kSecond / 10);
        s.set ("filterMode", 1.0f); // a full switch ...
        s.render (kSecond / 50, 64);
        s.set ("filterMode", 0.0f); // ... and back during the next fade-out
        s.render (64, 64);
        s.set ("filterMode", 1.0f);
        s.render (32, 32);
        // Key 55 is one of the five held, released just after the last change of model; the loop
        // at the end sends it a second note-off, for a key that is already up.
        s.noteOff (55, 5);
        s.render (kSecond / 10, 128);
        s.set ("filterMode", 0.0f);
        s.noteOn (71, 60);
        s.render (kSecond / 5, 96);
        for (int i = 0; i < 5; ++i)
            s.noteOff (50 + 5 * i);
        s.noteOff (71);
        s.render (kSecond / 3);
    } });

    // No note-off is sent in this script, so each change of voice mode meets keys that are still
    // held.
    list.push_back ({ "MonoToPolyAndBack", [] (ProcessorSession& s)
    {
        s.noteOn (48);
        s.noteOn (55, 200);
        s.render (kSecond / 10);
        s.set ("voiceMode", 1.0f);
        s.noteOn (60, 1);
        s.noteOn (64, 2);
        s.render (kSecond / 10);
        s.set ("voiceMode", 0.0f);
        s.noteOn (67, 300);
        s.render (kSecond / 10);
        s.set ("voiceMode", 1.0f);
        s.set ("filterMode", 1.0f);
        s.noteOn (43, 0);
        s.render (kSecond / 4);
    } });

    list.push_back ({ "VoiceStealing", [poly] (ProcessorSession& s)
    {
        poly (s, true);
        s.set ("release", 0.5f);
        for (int i = 0; i < 12; ++i)
            s.noteOn (40 + 3 * i, 40 * i);
        s.render (kSecond / 5);
        for (int i = 0; i < 12; i += 2)
            s.noteOff (40 + 3 * i, 7 * i);
        // Note-offs fall at 0, 14, 28, 42, 56 and 70 in this same block, so the five new notes at
        // 30 to 34 arrive when three of the six keys have been released.
        for (int i = 0; i < 5; ++i)
            s.noteOn (80 + i, 30 + i);
        s.render (kSecond / 5);
        // Controller 123 is MIDI's All Notes Off; it releases the keys that never got a note-off.
        s.controller (123, 0, 10);
        s.render (kSecond / 3);
    } });

    for (const float resonance : { 0.86f, 0.97f, 1.0f })
        for (const int keyMode : { 0, 1, 2 })
            list.push_back ({ "RingingIdleMarkII" + std::to_string (static_cast<int> (resonance * 100.0f)) + "Key" + std::to_string (keyMode),
                              [poly, resonance, keyMode] (ProcessorSession& s)
            {
                poly (s, true);
                s.set ("resonanceC", resonance);
                // Key mode 0 leaves both settings off, 1 turns on vcfKeyTune alone and 2 sets
                // vcfKeyTrack alone, so the two are never combined.
                s.set ("vcfKeyTune", keyMode == 1 ? 1.0f : 0.0f);
                s.set ("vcfKeyTrack", keyMode == 2 ? 0.5f : 0.0f);
                s.set ("release", 0.05f);
                s.noteOn (57);
                s.noteOn (64, 100);
                s.render (kSecond / 10);
                s.noteOff (57);
                s.noteOff (64, 300);
                // Half a second with no key held, before a new note arrives.
                s.render (kSecond / 2);
                s.noteOn (69);
                s.render (kSecond / 10);
            } });

    for (const bool mono : { true, false })
        list.push_back ({ std::string ("GlideAndGlideOnRelease") + (mono ? "Mono" : "Poly"), [mono] (ProcessorSession& s)
        {
            s.set ("voiceMode", mono ? 0.0f : 1.0f);
            s.set ("glide", 0.08f);
            s.set ("glideRelease", 1.0f);
            s.set ("release", 0.3f);
            s.noteOn (48);
            s.render (kSecond / 10);
            // Key 48 stays down until sample 400, so the two keys overlap for 350 samples.
            s.noteOn (60, 50);
            s.noteOff (48, 400);
            s.render (kSecond / 10);
            s.noteOff (60, 10);
            s.render (kSecond / 20);
            s.noteOn (72, 30);
            s.noteOn (36, 31);
            s.render (kSecond / 5);
            s.noteOff (72);
            s.noteOff (36);
            s.render (kSecond / 4);
        } });

    for (const int pan : { 0, 1, 2 })
        list.push_back ({ "PanMode" + std::to_string (pan), [poly, pan] (ProcessorSession& s)
        {
            poly (s, pan == 2);
            s.set ("panMode", static_cast<float> (pan));
            s.set ("spread", 0.9f);
            chordAndRelease (s, 50);
        } });

    for (const bool markII : { false, true })
    {
        const std::string model = markII ? "MarkII" : "MarkI";

        list.push_back ({ "Noise" + model, [poly, markII] (ProcessorSession& s)
        {
            poly (s, markII);
            s.set ("feet", 0.0f);
            chordAndRelease (s, 60);
        } });

        // The PWM wave's read is the longest of the waves: four voices of it fill a group of four lanes.
        list.push_back ({ "PwmChord" + model, [poly, markII] (ProcessorSession& s)
        {
            poly (s, markII);
            s.set ("wave", 0.0f);
            for (int i = 0; i < 4; ++i)
                s.noteOn (48 + 4 * i, 5 * i);
            s.render (kSecond / 4);
            for (int i = 0; i < 4; ++i)
                s.noteOff (48 + 4 * i, 9 * i);
            s.render (kSecond / 4);
        } });

        list.push_back ({ "AgeOne" + model, [poly, markII] (ProcessorSession& s)
        {
            poly (s, markII);
            s.set ("age", 1.0f);
            s.set ("modDest", 1.0f);
            s.set ("modDepth", 0.4f);
            chordAndRelease (s, 40);
        } });

        list.push_back ({ "AudioRateLfo" + model, [poly, markII] (ProcessorSession& s)
        {
            poly (s, markII);
            s.set ("lfoAudio", 1.0f);
            s.set ("lfoSpeed", 9.0f);
            s.set ("modDepth", 0.6f);
            chordAndRelease (s, 52);
            // The second pass runs in the same session, so it starts from the state the first one
            // left.
            s.set ("modDest", 1.0f);
            chordAndRelease (s, 47);
        } });

        for (int wave = 0; wave <= 4; ++wave)
            list.push_back ({ "LowNotes" + model + "Wave" + std::to_string (wave), [poly, markII, wave] (ProcessorSession& s)
            {
                poly (s, markII);
                s.set ("wave", static_cast<float> (wave));
                s.set ("feet", 1.0f);
                s.set ("pwmSpeed", 7.0f);
                s.set ("cutoff", 0.95f);
                chordAndRelease (s, 20);
                // The second pass covers the other end of the keyboard, keys 90 to 111, after 20
                // to 41 in the first.
                s.set ("feet", 4.0f);
                chordAndRelease (s, 90);
            } });

        list.push_back ({ "ControllersAndModes" + model, [poly, markII] (ProcessorSession& s)
        {
            poly (s, markII);
            s.set ("vcaMode", 1.0f);
            s.set ("breathVcf", 0.6f);
            s.set ("breathVca", 0.5f);
            s.set ("egLoop", 1.0f);
            s.set ("vcfEgDepth", 0.5f);
            s.set ("vcaRankMkI", 2.0f);
            s.set ("vcaRankMkII", 2.0f);
            s.set ("resonance", 1.0f);
            s.set ("pitch", -3.0f);
            s.set ("tune", 17.0f);
            for (int i = 0; i < 8; ++i)
                s.noteOn (44 + 5 * i, i);
            // Each turn renders exactly one block of 333 samples, and the latest event, 23 * 13 =
            // 299, fits in it. The multipliers make the values jump (controller 2 gets 0, 37, 74,
            // 111, 20) and the remainders keep them within 7 and 14 bits.
            for (int n = 0; n < 24; ++n)
            {
                s.controller (2, (n * 37) % 128, n * 13);
                s.controller (1, (n * 53) % 128, n * 7);
                s.bend ((n * 1999) % 16384, n * 5);
                s.render (333, 333);
            }
            for (int i = 0; i < 8; ++i)
                s.noteOff (44 + 5 * i, 3 * i);
            s.render (kSecond / 4, 7);
        } });
    }

    list.push_back ({ "KeyedTuningWithBend", [poly] (ProcessorSession& s)
    {
        poly (s, true);
        s.set ("resonanceC", 0.96f);
        s.set ("vcfKeyTune", 1.0f);
        s.set ("cutoff", 0.55f);
        s.set ("wave", 4.0f);
        for (int i = 0; i < 6; ++i)
            s.noteOn (45 + 7 * i, 9 * i);
        s.render (kSecond / 5);
        for (int n = 0; n < 8; ++n)
        {
            s.bend (8192 + 700 * n, 3);
            s.set ("resonanceC", 0.92f + 0.01f * n);
            // Blocks of one sample, so each step makes 1200 calls of processBlock.
            s.render (kSecond / 40, 1);
        }
        // With the session's default maximum of 512, these blocks are longer than the size the
        // processor was prepared for: 4096, 4096 and 1408 samples.
        s.render (kSecond / 5, 4096);
    } });

    list.push_back ({ "FewerVoicesThanSlots", [poly] (ProcessorSession& s)
    {
        poly (s, true);
        // The script holds seven different keys, two more than this limit.
        s.processor.maxVoices = 5;
        s.set ("resonanceC", 0.9f);
        chordAndRelease (s, 48);
    } });

    // The same sample counts last longer at a low rate: the first 9600 samples take 1.2 s at 8000
    // Hz and 0.1 s at 96000 Hz.
    for (const double rate : { 8000.0, 44100.0, 96000.0 })
        list.push_back ({ "Rate" + std::to_string (static_cast<int> (rate)), [poly] (ProcessorSession& s)
        {
            poly (s, true);
            s.set ("wave", 0.0f);
            s.set ("resonanceC", 0.9f);
            s.set ("vcfKeyTune", 1.0f);
            chordAndRelease (s, 36);
        }, rate });

    return list;
}
} // namespace jq04test
