// The fast approximations must not change the sound: every patch rendered by this build and
// by the math-library reference build. A filter that does not oscillate by itself must give
// the same samples to within -90 dB of the signal's level; a self-oscillating Mark II filter,
// whose phase is free to wander, must keep its pitch within 0.1 cent and its level within 0.1 dB.

#include "PatchRender.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace
{

using jq04::NoteEvent;
using jq04::VoiceSettings;
using jq04::test::kPatchRate;
using jq04::test::Patch;

constexpr double kMarkII = 1;

double rms (const std::vector<float>& x, size_t from)
{
    double sum = 0.0;
    for (size_t n = from; n < x.size(); ++n)
        sum += static_cast<double> (x[n]) * static_cast<double> (x[n]);
    return std::sqrt (sum / static_cast<double> (x.size() - from));
}

// Mean frequency from the first to the last rising zero crossing after `from`, each crossing
// placed by linear interpolation.
double frequency (const std::vector<float>& x, size_t from)
{
    double first = -1.0;
    double last = -1.0;
    int periods = -1;

    for (size_t n = from + 1; n < x.size(); ++n)
    {
        if (x[n - 1] < 0.0f && x[n] >= 0.0f)
        {
            const double a = x[n - 1];
            const double b = x[n];
            const double at = static_cast<double> (n - 1) + a / (a - b);
            if (first < 0.0)
                first = at;
            last = at;
            ++periods;
        }
    }

    return periods > 0 ? periods * kPatchRate / (last - first) : 0.0;
}

VoiceSettings markII()
{
    VoiceSettings s;
    s.filterMode = 1;
    s.model = 1;
    return s;
}

std::vector<NoteEvent> heldThenReleased (int key, double on, double off)
{
    return { { on, key, true }, { off, key, false } };
}

std::vector<Patch> patches()
{
    std::vector<Patch> list;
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
    const Patch& patch = GetParam();
    const auto fast = jq04::test::renderPatch (patch);
    const auto reference = jq04::reference::renderPatch (patch);
    ASSERT_EQ (fast.size(), reference.size());

    const double level = rms (reference, 0);
    ASSERT_GT (level, 1.0e-3) << "the patch should sound";

    if (! patch.selfOscillating)
    {
        double worst = 0.0;
        for (size_t n = 0; n < fast.size(); ++n)
            worst = std::max (worst, std::abs (static_cast<double> (fast[n]) - static_cast<double> (reference[n])));

        const double relativeDb = 20.0 * std::log10 (std::max (worst, 1.0e-30) / level);
        EXPECT_LT (relativeDb, -90.0) << "largest sample difference " << worst << " against an RMS of " << level;
        RecordProperty ("differenceDb", std::to_string (relativeDb));
        return;
    }

    // The oscillation has settled after the first half second; the note is held to 2.4 s.
    const auto from = static_cast<size_t> (0.5 * kPatchRate);
    std::vector<float> fastHeld (fast.begin(), fast.begin() + static_cast<long> (2.3 * kPatchRate));
    std::vector<float> referenceHeld (reference.begin(), reference.begin() + static_cast<long> (2.3 * kPatchRate));

    const double fastHz = frequency (fastHeld, from);
    const double referenceHz = frequency (referenceHeld, from);
    ASSERT_GT (referenceHz, 20.0);

    const double cents = 1200.0 * std::log2 (fastHz / referenceHz);
    const double levelDb = 20.0 * std::log10 (rms (fastHeld, from) / rms (referenceHeld, from));
    EXPECT_LT (std::abs (cents), 0.1) << fastHz << " Hz against " << referenceHz;
    EXPECT_LT (std::abs (levelDb), 0.1);
    RecordProperty ("pitchCents", std::to_string (cents));
    RecordProperty ("levelDb", std::to_string (levelDb));
}

INSTANTIATE_TEST_SUITE_P (Patches, LibmEquivalence, testing::ValuesIn (patches()),
                          [] (const testing::TestParamInfo<Patch>& param) { return param.param.name; });

} // namespace
