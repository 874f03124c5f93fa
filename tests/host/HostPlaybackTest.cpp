// The instrument played and restored through the real VST3 interface.
#include <gtest/gtest.h>

#include "HostedPlugin.h"
#include "PitchMeter.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;

class HostPlaybackTest : public testing::Test
{
protected:
    // A missing bundle is recorded here with EXPECT, because ASSERT cannot be used in a function
    // that returns a value. The test goes on with a null pointer, so each caller has to assert on
    // the result before using it.
    std::unique_ptr<juce::AudioPluginInstance> load()
    {
        auto plugin = jq04test::loadBuiltPlugin (kRate, kBlock);
        EXPECT_NE (plugin, nullptr);
        if (plugin != nullptr)
        {
            plugin->enableAllBuses();
            plugin->prepareToPlay (kRate, kBlock);
        }
        return plugin;
    }

    // The ASSERT leaves only this helper: an unknown name fails the test, but the caller carries
    // on with that parameter unset.
    static void set (juce::AudioPluginInstance& plugin, const char* name, float normalised)
    {
        auto* p = jq04test::findHostedParameter (plugin, name);
        ASSERT_NE (p, nullptr) << name;
        p->setValueNotifyingHost (normalised);
    }

    /** Renders `seconds` of audio with the given keys held from the first sample; left channel. */
    static std::vector<float> play (juce::AudioPluginInstance& plugin, std::initializer_list<int> keys, double seconds)
    {
        std::vector<float> out;
        juce::AudioBuffer<float> buffer (2, kBlock);
        juce::MidiBuffer midi;
        for (int key : keys)
            midi.addEvent (juce::MidiMessage::noteOn (1, key, (juce::uint8) 100), 0);

        // Rounds up to whole blocks, so the result can be longer than asked: 0.6 s is 28800
        // samples or 56.25 blocks, which gives 57 blocks and 29184 samples.
        const int blocks = (int) std::ceil (seconds * kRate / kBlock);
        for (int b = 0; b < blocks; ++b)
        {
            buffer.clear();
            plugin.processBlock (buffer, midi);
            // The note-ons belong to the first block only; left in the buffer, they would strike
            // the keys again in each block. No note-off is ever sent, so the keys are still held
            // when this returns.
            midi.clear();
            out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + kBlock);
        }
        return out;
    }

    // Correlates the samples with a cosine and a sine at one frequency, so the phase of the tone
    // does not matter. A steady sine of amplitude A gives about A / 2. `from` must be less than
    // the size of `x`, since the sum is divided by the samples left.
    static double magnitudeAt (const std::vector<float>& x, size_t from, double frequency)
    {
        double re = 0.0, im = 0.0;
        for (size_t i = from; i < x.size(); ++i)
        {
            const double w = 2.0 * juce::MathConstants<double>::pi * frequency * (double) (i - from) / kRate;
            re += static_cast<double> (x[i]) * std::cos (w);
            im += static_cast<double> (x[i]) * std::sin (w);
        }
        return std::sqrt (re * re + im * im) / (double) (x.size() - from);
    }
};
} // namespace

TEST_F (HostPlaybackTest, Key69PlaysTheDividerPitchInBothModels)
{
    for (const float model : { 0.0f, 1.0f })
    {
        SCOPED_TRACE (model);
        auto plugin = load();
        ASSERT_NE (plugin, nullptr);
        set (*plugin, "Model", model);
        set (*plugin, "Wave", 1.0f);        // triangle: one zero crossing per cycle
        set (*plugin, "Noise Floor", 0.0f);

        // The slow drift wanders by up to a cent or two even at age 0: a fixed unit seed makes
        // it reproducible, and with this one it stays within a few thousandths of a hertz here.
        juce::MemoryBlock state;
        // Saved after the three settings, because a state taken before them could undo them when
        // it is restored below.
        plugin->getStateInformation (state);
        const auto seeded = jq04test::withUnitSeed (state, 11u);
        ASSERT_GT (seeded.getSize(), 0u);
        plugin->setStateInformation (seeded.getData(), (int) seeded.getSize());

        const auto audio = play (*plugin, { 69 }, 0.6);
        // Drops the first 0.1 s, so that the start of the note does not disturb the measurement.
        const std::vector<float> steady (audio.begin() + 4800, audio.end());
        // One cent at this pitch is about 0.25 Hz, some 25 times the tolerance, so even a small
        // drift would fail the check.
        EXPECT_NEAR (jq04test::measureFrequency (steady, kRate), 439.8801, 0.01);
    }
}

TEST_F (HostPlaybackTest, APolyChordSoundsAllEightVoices)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    set (*plugin, "Voice Mode", 1.0f);
    set (*plugin, "Wave", 1.0f);
    set (*plugin, "Noise Floor", 0.0f);

    const int keys[] = { 48, 52, 55, 59, 62, 65, 69, 72 };
    const auto audio = play (*plugin, { 48, 52, 55, 59, 62, 65, 69, 72 }, 0.5);
    for (int key : keys)
    {
        // Equal temperament, then lowered by the ratio 439.8801 / 440 that the pitch test expects:
        // key 48 is 130.81 Hz and is looked for at about 130.78 Hz.
        const double f = 440.0 * std::pow (2.0, (key - 69) / 12.0);
        EXPECT_GT (magnitudeAt (audio, 4800, f * 0.99973), 0.01) << "key " << key;
    }
}

// Four voices fill a group of four lanes (where the processor has AVX2, lanes of four): each
// wave's read runs in the lane kernel of the bundle as built, whatever its build type.
TEST_F (HostPlaybackTest, EveryWavePlaysAFourNoteChord)
{
    const std::pair<const char*, float> waves[] = {
        { "PWM", 0.0f }, { "Pulse", 0.25f }, { "Square", 0.5f }, { "Sawtooth", 0.75f }, { "Triangle", 1.0f },
    };
    // The keys lie within one octave, so no harmonic of one falls on the fundamental of another:
    // the second harmonic of 48 is key 60. A silent voice therefore cannot hide behind the
    // overtones of a lower one, even with a sawtooth. The list passed to play() must match this
    // one.
    const int keys[] = { 48, 52, 55, 59 };
    for (const auto& [wave, value] : waves)
    {
        SCOPED_TRACE (wave);
        auto plugin = load();
        ASSERT_NE (plugin, nullptr);
        set (*plugin, "Voice Mode", 1.0f);
        set (*plugin, "Wave", value);
        set (*plugin, "Noise Floor", 0.0f);

        const auto audio = play (*plugin, { 48, 52, 55, 59 }, 0.5);
        EXPECT_TRUE (std::all_of (audio.begin(), audio.end(), [] (float x) { return std::isfinite (x); }));
        for (int key : keys)
        {
            const double f = 440.0 * std::pow (2.0, (key - 69) / 12.0);
            EXPECT_GT (magnitudeAt (audio, 4800, f * 0.99973), 0.004) << "key " << key; // the pulse's is the weakest
        }
    }
}

TEST_F (HostPlaybackTest, InstancesDifferButARestoredStateRendersTheSameAudio)
{
    auto first = load();
    auto second = load();
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);
    for (auto* p : { first.get(), second.get() })
        set (*p, "Age", 1.0f);

    // Saved before either instance plays, so that the restored one starts from the same point as
    // `first` did.
    juce::MemoryBlock state;
    first->getStateInformation (state);

    const auto a = play (*first, { 60 }, 1.0);
    const auto b = play (*second, { 60 }, 1.0);
    EXPECT_NE (a, b) << "two instances should have different unit seeds";

    auto restored = jq04test::loadBuiltPlugin (kRate, kBlock);
    ASSERT_NE (restored, nullptr);
    restored->enableAllBuses();
    // Here the state arrives before prepareToPlay, and Age is not set by hand: it has to come from
    // the state.
    restored->setStateInformation (state.getData(), (int) state.getSize());
    restored->prepareToPlay (kRate, kBlock);

    juce::MemoryBlock restoredState;
    restored->getStateInformation (restoredState);
    EXPECT_EQ (restoredState, state);

    // Compares sample by sample with no tolerance, so key, length, rate and block size must equal
    // those used for `a`.
    EXPECT_EQ (play (*restored, { 60 }, 1.0), a);
}
