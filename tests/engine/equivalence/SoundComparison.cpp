/*
 * Renders one patch with both math builds and decides whether the two results sound the same. A
 * patch that follows its oscillators is compared sample by sample against the RMS of the
 * reference. A self-oscillating one has no fixed phase, so the mean frequency and the RMS of its
 * held stretch are compared instead. The patch's own flag picks the route, and selfOscillates
 * works out from voice settings whether the filter reaches that state.
 */
#include "SoundComparison.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace jq04::test
{

namespace
{

// The caller must pass `from` below x.size(): an empty stretch divides zero by zero.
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
    // Starts at -1 so that the first crossing brings it to 0: three crossings enclose two periods.
    int periods = -1;

    for (size_t n = from + 1; n < x.size(); ++n)
    {
        if (x[n - 1] < 0.0f && x[n] >= 0.0f)
        {
            const double a = x[n - 1];
            const double b = x[n];
            // a is negative and b is not, so the fraction lies above 0 and at most 1: a = -1 and b
            // = 3 place the crossing a quarter sample after n - 1.
            const double at = static_cast<double> (n - 1) + a / (a - b);
            if (first < 0.0)
                first = at;
            last = at;
            ++periods;
        }
    }

    return periods > 0 ? periods * kPatchRate / (last - first) : 0.0;
}

} // namespace

void expectSameSound (const Patch& patch)
{
    const auto fast = renderPatch (patch);
    const auto reference = jq04::reference::renderPatch (patch);
    ASSERT_EQ (fast.size(), reference.size());

    const double level = rms (reference, 0);
    // The level is the divisor below, and two silent renders would otherwise agree without proving
    // anything.
    ASSERT_GT (level, 1.0e-3) << "the patch should sound";

    if (! patch.selfOscillating)
    {
        double worst = 0.0;
        for (size_t n = 0; n < fast.size(); ++n)
            worst = std::max (worst, std::abs (static_cast<double> (fast[n]) - static_cast<double> (reference[n])));

        // The floor keeps the logarithm finite when both renders are identical. A worst difference
        // of 1e-6 against an RMS of 0.1 gives -100 dB and passes.
        const double relativeDb = 20.0 * std::log10 (std::max (worst, 1.0e-30) / level);
        EXPECT_LT (relativeDb, -90.0) << "largest sample difference " << worst << " against an RMS of " << level;
        testing::Test::RecordProperty ("differenceDb", std::to_string (relativeDb));
        return;
    }

    // The oscillation has settled after the first half second; it is measured until shortly
    // before the first key is released.
    double heldUntil = patch.seconds;
    for (const auto& note : patch.notes)
        if (! note.on)
            heldUntil = std::min (heldUntil, note.seconds);

    const auto from = static_cast<size_t> (0.5 * kPatchRate);
    const auto to = static_cast<long> ((heldUntil - 0.1) * kPatchRate);
    // The 1.6 s are the skipped 0.5 s, at least one second to measure and the 0.1 s margin before
    // the release.
    ASSERT_GT (to, static_cast<long> (from) + static_cast<long> (kPatchRate)) << "hold a self-oscillating note for 1.6 s or more";
    std::vector<float> fastHeld (fast.begin(), fast.begin() + to);
    std::vector<float> referenceHeld (reference.begin(), reference.begin() + to);

    const double fastHz = frequency (fastHeld, from);
    const double referenceHz = frequency (referenceHeld, from);
    ASSERT_GT (referenceHz, 20.0);

    // If the fast render has no full period, its frequency is 0 and the logarithm is minus
    // infinity, so the check below fails as it should.
    const double cents = 1200.0 * std::log2 (fastHz / referenceHz);
    const double levelDb = 20.0 * std::log10 (rms (fastHeld, from) / rms (referenceHeld, from));
    EXPECT_LT (std::abs (cents), 0.1) << fastHz << " Hz against " << referenceHz;
    EXPECT_LT (std::abs (levelDb), 0.1);
    testing::Test::RecordProperty ("pitchCents", std::to_string (cents));
    testing::Test::RecordProperty ("levelDb", std::to_string (levelDb));
}

bool selfOscillates (const VoiceSettings& s)
{
    // The effective Mark II resonance as the voice computes it from the settled smoother.
    const double v = std::clamp (static_cast<double> (s.resonanceC) / 0.95, 0.0, 1.0);
    const double age = std::clamp (static_cast<double> (s.age), 0.0, 1.0);
    // Age lowers a resonance short of full. With age 1, v = 0.98 gives 0.995 * 0.98 = 0.975 and
    // still oscillates, while v = 0.97 gives about 0.963 and does not.
    const double r = std::clamp ((1.0 - 0.25 * age * (1.0 - v)) * v, 0.0, 1.0);
    return s.filterMode == 1 && r >= kSelfOscillationResonance;
}

} // namespace jq04::test
