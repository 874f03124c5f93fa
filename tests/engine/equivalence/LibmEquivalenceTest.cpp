// The fast approximations must not change the sound: every patch rendered by this build and
// by the math-library reference build. A filter that does not oscillate by itself must give
// the same samples to within -90 dB of the signal's level; a self-oscillating Mark II filter,
// whose phase is free to wander, must keep its pitch within 0.1 cent and its level within 0.1 dB.

#include "SoundComparison.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using jq04::NoteEvent;
using jq04::VoiceSettings;
using jq04::test::Patch;

// Sets both filterMode and model, which are separate fields, and leaves the rest at the defaults.
// Each caller gets its own copy to change.
VoiceSettings markII()
{
    VoiceSettings s;
    s.filterMode = 1;
    s.model = 1;
    return s;
}

// One key pressed at `on` and released at `off`, both in seconds from the start of the render;
// `on` should come first, as the events are listed in that order.
std::vector<NoteEvent> heldThenReleased (int key, double on, double off)
{
    return { { on, key, true }, { off, key, false } };
}

// Each patch starts from the defaults or from markII() and changes only what it is meant to
// exercise. Every duration runs past the last key release, so the release is compared as well.
std::vector<Patch> patches()
{
    std::vector<Patch> list;
    // The returned pointer goes into the vector and is valid only until the next add, which may
    // move the elements. Use it within the same statement, as the calls below do for the fields
    // that add takes no argument for.
    const auto add = [&] (std::string name, VoiceSettings s, std::vector<NoteEvent> notes, double seconds)
    {
        list.push_back ({ std::move (name), s, std::move (notes), seconds });
        return &list.back();
    };

    add ("MarkIDefault", VoiceSettings(), heldThenReleased (60, 0.01, 0.6), 0.9);

    {
        VoiceSettings s = markII();
        s.wave = 0;
        s.resonanceC = 0.9f;
        s.vcfKeyTune = 1;
        s.modDest = 1;
        s.modDepth = 0.5f;
        s.age = 1.0f;
        add ("MarkIIHeavy", s, heldThenReleased (57, 0.01, 0.7), 1.0);
    }
    {
        // Patches built on the plain defaults raise `resonance`, while those built on markII()
        // raise `resonanceC`.
        VoiceSettings s;
        s.resonance = 1;
        s.vcfEgDepth = 0.6f;
        s.cutoff = 0.3f;
        s.decay = 0.4f;
        s.sustain = 0.3f;
        s.wave = 2;
        add ("MarkIResonantSweep", s, heldThenReleased (45, 0.0, 0.6), 0.8);
    }
    {
        VoiceSettings s = markII();
        s.resonanceC = 0.93f;
        s.vcfKeyTune = 1;
        s.cutoff = 0.55f;
        s.wave = 4;
        // The notes overlap: key 50 is held from 0 to 0.8 s, key 62 from 0.3 to 0.6 s, so 50 is
        // the only key down for the last 0.2 s before its release.
        add ("MarkIIKeyedTuning", s, { { 0.0, 50, true }, { 0.3, 62, true }, { 0.6, 62, false }, { 0.8, 50, false } }, 1.0)
            ->pitchBend = 0.7;
    }
    {
        VoiceSettings s;
        s.lfoAudio = 1;
        s.lfoSpeed = 7.0f;
        s.modDepth = 0.6f;
        add ("AudioRateLfo", s, heldThenReleased (64, 0.0, 0.5), 0.7);
    }
    {
        VoiceSettings s = markII();
        s.lfoAudio = 1;
        s.lfoSpeed = 3.0f;
        s.modDest = 1;
        s.modDepth = 0.8f;
        s.resonanceC = 0.7f;
        add ("AudioRateLfoToMarkIIFilter", s, heldThenReleased (52, 0.0, 0.5), 0.7);
    }
    {
        VoiceSettings s;
        s.glide = 0.15f;
        s.wave = 1;
        // Three keys go down before any comes up, and they are released in reverse order.
        add ("Glide", s, { { 0.0, 48, true }, { 0.2, 60, true }, { 0.45, 55, true }, { 0.7, 55, false },
                           { 0.72, 60, false }, { 0.75, 48, false } }, 1.0);
    }
    {
        VoiceSettings s;
        s.feet = 0;
        s.resonance = 1;
        s.cutoff = 0.6f;
        add ("NoiseMarkI", s, heldThenReleased (60, 0.0, 0.5), 0.7);
    }
    {
        VoiceSettings s = markII();
        s.feet = 0;
        s.resonanceC = 0.8f;
        add ("NoiseMarkII", s, heldThenReleased (60, 0.0, 0.5), 0.7);
    }
    {
        VoiceSettings s;
        s.age = 1.0f;
        s.wave = 0;
        s.pwmSpeed = 5.0f;
        add ("AgeOnePwm", s, heldThenReleased (40, 0.0, 0.6), 0.8);
    }
    {
        VoiceSettings s = markII();
        s.age = 1.0f;
        s.wave = 3;
        s.cutoff = 0.95f;
        s.vcfKeyTrack = 0.5f;
        add ("MarkIIAgeOneOpenFilter", s, heldThenReleased (76, 0.0, 0.5), 0.7);
    }
    {
        VoiceSettings s = markII();
        s.resonanceC = 1.0f;
        s.cutoff = 0.5f;
        // The flag must be set by hand, as nothing here derives it from the settings. Patches with
        // resonanceC up to 0.93 leave it off and are held to the stricter sample comparison.
        add ("MarkIISelfOscillating", s, heldThenReleased (60, 0.0, 2.4), 2.5)->selfOscillating = true;
    }
    {
        VoiceSettings s = markII();
        s.resonanceC = 1.0f;
        s.cutoff = 0.6f;
        s.vcfKeyTune = 1;
        s.age = 0.5f;
        add ("MarkIISelfOscillatingKeyed", s, heldThenReleased (67, 0.0, 2.4), 2.5)->selfOscillating = true;
    }

    return list;
}

class LibmEquivalence : public testing::TestWithParam<Patch>
{
};

TEST_P (LibmEquivalence, SoundsTheSameAsTheMathLibraryBuild)
{
    jq04::test::expectSameSound (GetParam());
}

// The patch name becomes part of the test's name, so it must be unique and contain only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P (Patches, LibmEquivalence, testing::ValuesIn (patches()),
                          [] (const testing::TestParamInfo<Patch>& param) { return param.param.name; });

} // namespace
