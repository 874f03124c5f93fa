// What one voice can reach: the age saturation's straight continuation beyond the range a voice
// reaches, and that range itself over every wave, footage, key, cutoff, model and rate.

#include "VoiceTestSupport.h"

#include "voice/OutputStage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace jq04::test
{
namespace
{

// The curve written out by hand, in the grouping that the exact comparison below relies on. It is
// not symmetric: with amount 0.06, y = 1 gives 0.97 but y = -1 gives -1.09, which is why both
// signs are tested.
double cubic (double y, double amount)
{
    return y - (y * y - 0.5 * y * y * y) * amount;
}

TEST (AgeSaturation, KeepsItsCubicInsideTheVoicesRangeAndItsEdgeSlopeBeyond)
{
    // The VoiceAge test in the settings mapping suite expects 0.015 at age 0.5 and 0.06 at full
    // age.
    for (const double amount : { 0.0015, 0.015, 0.06 })
    {
        for (double y = -kVoicePeak; y <= kVoicePeak; y += kVoicePeak / 64.0)
            ASSERT_EQ (saturate (y, amount), cubic (y, amount)) << y << " at " << amount;

        for (const double side : { -1.0, 1.0 })
        {
            const double edge = side * kVoicePeak;
            // The derivative of the cubic at the edge. The sign of the edge matters: at y = 1 the
            // formula gives 0.97 for amount 0.06, at y = -1 it gives 1.21.
            const double edgeSlope = 1.0 - (2.0 * edge - 1.5 * edge * edge) * amount;
            double previousY = edge;
            double previous = saturate (edge, amount);
            // Doubling the distance covers 0.001 to about 8389 in 24 points.
            for (double beyond = 1.0e-3; beyond < 1.0e4; beyond *= 2.0)
            {
                const double y = edge + side * beyond;
                const double value = saturate (y, amount);
                // On the negative side both differences are negative, so a rising curve has a
                // positive slope on either side.
                const double slope = (value - previous) / (y - previousY);
                // A cubic left to run on would steepen with the square of y: at y = 100 and amount
                // 0.06 its slope is 889. The factor only allows for rounding in the quotient.
                EXPECT_LE (slope, edgeSlope * (1.0 + 1.0e-9)) << y << " at " << amount;
                EXPECT_GT (slope, 0.0) << y << " at " << amount;
                previousY = y;
                previous = value;
            }
        }
    }
}

// Settings that drive a voice hardest: full volume and sustain, the VCA wide open, the fastest
// PWM sweep (from its narrowest pulse at the start).
VoiceSettings loudest (int model, int wave, int feet, float cutoff, int resonance, bool lfoToFilter)
{
    auto s = withModel (model);
    s.wave = wave;
    s.feet = feet;
    s.cutoff = cutoff;
    s.resonance = resonance;
    s.resonanceC = resonance != 0 ? 1.0f : 0.2f;
    s.volume = 1.0f;
    s.sustain = 1.0f;
    s.vcaEgDepth = 1.0f;
    s.pwmSpeed = 8.25f;
    s.modDest = 1;
    // The routing stays the same in both cases; a depth of 0 takes the LFO off the filter. With
    // lfoAudio on, the speed of 19.5 means 2000 Hz.
    s.modDepth = lfoToFilter ? 1.0f : 0.0f;
    s.lfoAudio = lfoToFilter ? 1 : 0;
    s.lfoSpeed = 19.5f;
    return s;
}

// Renders 720 combinations at each of seven rates, 5040 voices in all.
TEST (VoiceOutput, StaysWithinTheVoicePeakAtEveryRateModelAndWave)
{
    for (const double rate : { 8000.0, 22050.0, 44100.0, 48000.0, 96000.0, 192000.0, 384000.0 })
    {
        double loudestPeak = 0.0;
        for (const int model : { 0, 1 })
        {
            for (int wave = 0; wave < 5; ++wave)
                for (const int feet : { 2, 4 })
                    for (const int key : { 0, 122, 127 })
                        for (const float cutoff : { 0.35f, 0.9f, 1.0f })
                            for (const int resonance : { 0, 1 })
                                for (const bool lfoToFilter : { false, true })
                                {
                                    // A new voice each time, so no filter state or phase carries
                                    // over from the last combination. prepareStill would not do
                                    // here, since it prepares at kRate.
                                    Voice voice;
                                    voice.prepare (rate);
                                    holdDriftStill (voice);
                                    voice.update (loudest (model, wave, feet, cutoff, resonance, lfoToFilter));
                                    voice.noteOn (key);

                                    double peak = 0.0;
                                    // Forty milliseconds at any rate: 320 samples at 8 kHz, 15360
                                    // at 384 kHz.
                                    for (int n = 0; n < static_cast<int> (0.04 * rate); ++n)
                                        peak = std::max (peak, std::abs (static_cast<double> (voice.renderSample())));

                                    loudestPeak = std::max (loudestPeak, peak);
                                    ASSERT_LE (peak, kVoicePeak) << rate << " Hz, model " << model << ", wave " << wave << ", feet " << feet
                                                                  << ", key " << key << ", cutoff " << cutoff << ", resonance " << resonance
                                                                  << (lfoToFilter ? ", LFO on the filter" : "");
                                }
        }

        // A bound far above every voice would hide a fault as well.
        EXPECT_GT (loudestPeak, 0.5 * kVoicePeak) << rate << " Hz";
    }
}

} // namespace
} // namespace jq04::test
