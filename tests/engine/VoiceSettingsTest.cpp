/*
 * Pins eight members of a default-constructed VoiceSettings to exact values, so that changing one
 * of those defaults cannot go unnoticed.
 */
#include <gtest/gtest.h>

#include "VoiceSettings.h"

TEST (VoiceSettings, DefaultsAreTheVoiceDefaultsNotTheParameterDefaults)
{
    const jq04::VoiceSettings s;
    EXPECT_EQ (s.wave, 3);
    EXPECT_EQ (s.feet, 3);
    EXPECT_FLOAT_EQ (s.pwmSpeed, 3.0f);
    EXPECT_FLOAT_EQ (s.vcaEgDepth, 1.0f);
    EXPECT_FLOAT_EQ (s.thumpAmount, -1.0f);
    EXPECT_EQ (s.noiseFloor, 1);
    EXPECT_EQ (s.thump, 1);
    EXPECT_FLOAT_EQ (s.lfoSpeed, 5.0f);
}
