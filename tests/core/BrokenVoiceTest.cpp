// A voice whose state has turned into something that is no number, whatever made it so, on
// each way of rendering the voices: every sample stays finite, the voice falls silent at once
// while the others play on, and its next note sounds as a sound voice's does. Each row breaks
// one kind of state that such a value would never leave by itself.
#include "ProcessorScenarios.h"
#include "PitchMeter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using jq04test::ProcessorSession;

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Breakage
{
    const char* what;
    std::vector<std::pair<const char*, float>> settings;
    std::function<void (jq04::Voice&)> breakVoice;
};

const std::vector<Breakage>& breakages()
{
    static const std::vector<Breakage> rows {
        { "Mark I filter", {}, [] (jq04::Voice& v) { v.filterMk1.state1 = kNaN; } },
        { "Mark II filter", { { "filterMode", 1.0f } }, [] (jq04::Voice& v) { v.filterMk2.state3 = kNaN; } },
        { "envelope", {}, [] (jq04::Voice& v) { v.envelope.level = kNaN; } },
        { "oscillator phase", {}, [] (jq04::Voice& v) { v.oscillators.phase = kNaN; } },
        // An idle voice keeps its oscillator running into a ringing filter, at the frequency it stands at.
        { "glide of a voice whose filter rings", { { "filterMode", 1.0f }, { "resonanceC", 0.9f }, { "glide", 0.5f } },
          [] (jq04::Voice& v) { v.oscillators.frequency = v.oscillators.targetFrequency = kNaN; } },
        { "spurs", {},
          [] (jq04::Voice& v)
          {
              auto& spurs = *v.activeSpurs();
              spurs.lastFrequency = spurs.noiseState = kNaN;
              std::fill (spurs.gains.begin(), spurs.gains.end(), kNaN);
          } },
        { "drift", {}, [] (jq04::Voice& v) { v.drift.walk1 = kNaN; } },
        { "resonance smoother", { { "filterMode", 1.0f } },
          [] (jq04::Voice& v) { v.resonanceSmooth.stage1 = v.resonanceSmooth.stage2 = kNaN; } },
        { "VCA and thump", {}, [] (jq04::Voice& v) { v.vca.level2 = v.vca.thumpState1 = kNaN; } },
        { "output high-pass", {}, [] (jq04::Voice& v) { v.output.highPassState = kNaN; } },
    };
    return rows;
}

struct Heard
{
    double frequency;
    double rms;
};

/** Plays a chord and breaks the voice of its lowest note (if asked); a new note follows in the
    same block, which the broken voice takes. Then everything is released and, once every
    voice rests, one more note starts on the first voice: what it sounds like. */
Heard playAfter (const Breakage& breakage, jq04::VoicePath path, bool breakIt)
{
    ProcessorSession session (kRate, kBlock, [path] (ZORVELJQ04Processor& processor)
    {
        processor.requestedVoicePath = path;
        processor.fewestVoicesForLanes = 0;
    });
    session.set ("noiseFloor", 0.0f);
    session.set ("voiceMode", 1.0f);
    session.set ("release", 0.01f); // every voice rests soon after its note
    for (const auto& [id, value] : breakage.settings)
        session.set (id, value);

    for (const int key : { 48, 55, 60 })
        session.noteOn (key);
    session.render (2 * kBlock);

    auto& voices = session.processor.voices;
    if (breakIt)
        breakage.breakVoice (voices[0].voice);
    session.noteOn (72, kBlock / 2);
    session.render (2 * kBlock);

    if (breakIt)
    {
        EXPECT_EQ (voices[0].note, 72);
        EXPECT_TRUE (voices[0].gated && ! voices[0].voice.isIdle()) << "the broken voice did not sound again";
        EXPECT_TRUE (voices[1].gated && voices[2].gated) << "the other voices were stopped";
    }

    for (const int key : { 48, 55, 60, 72 })
        session.noteOff (key);
    session.render ((int) kRate / 4);
    EXPECT_TRUE (std::all_of (voices.begin(), voices.end(), [] (const VoiceSlot& slot) { return slot.voice.isIdle(); }));

    session.noteOn (74);
    session.render ((int) kRate / 4);
    EXPECT_EQ (voices[0].note, 74);

    for (const float x : session.output)
        if (! std::isfinite (x))
        {
            ADD_FAILURE() << "a sample that is no finite number";
            break;
        }

    std::vector<float> left;
    for (size_t i = session.output.size() - (size_t) kRate / 4; i < session.output.size(); i += 2)
        left.push_back (session.output[i]);

    double sum = 0.0;
    for (const float x : left)
        sum += static_cast<double> (x) * static_cast<double> (x);
    return { jq04test::measureFrequency (left, kRate), std::sqrt (sum / (double) left.size()) };
}
} // namespace

TEST (BrokenVoiceTest, IsSilencedAndSoundsAgainAtItsNextNoteOnEveryPath)
{
    std::vector<jq04::VoicePath> paths { jq04::VoicePath::perVoice, jq04::VoicePath::lanesOfTwo };
    if (jq04::LanePath::available (jq04::VoicePath::lanesOfFour) == jq04::VoicePath::lanesOfFour)
        paths.push_back (jq04::VoicePath::lanesOfFour);

    for (const auto path : paths)
        for (const auto& breakage : breakages())
        {
            SCOPED_TRACE (std::string (breakage.what) + ", path " + std::to_string ((int) path));
            const auto sound = playAfter (breakage, path, false);
            const auto broken = playAfter (breakage, path, true);

            ASSERT_GT (sound.rms, 0.01);
            EXPECT_NEAR (broken.frequency, sound.frequency, sound.frequency * 0.001);
            EXPECT_NEAR (broken.rms, sound.rms, sound.rms * 0.02);
        }
}
