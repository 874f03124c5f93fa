// Voices side by side in lanes share some settings, one value for the whole group: a group whose
// voices disagree on one must not load quietly with the last voice's value.
#include "voice/VoiceLanes.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

namespace
{
struct SharedSetting
{
    const char* name;
    std::function<void (jq04::Voice&)> change;
};

void PrintTo (const SharedSetting& setting, std::ostream* os) { *os << setting.name; }

class VoiceLanesSharedSettingTest : public testing::TestWithParam<SharedSetting>
{
};
} // namespace

TEST_P (VoiceLanesSharedSettingTest, VoicesThatDisagreeFailToLoad)
{
#ifdef NDEBUG
    GTEST_SKIP() << "a debug build checks this";
#else
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    auto first = std::make_unique<jq04::Voice>();
    auto second = std::make_unique<jq04::Voice>();
    GetParam().change (*second);

    auto lanes = std::make_unique<jq04::VoiceLanes<jq04::Lanes<2>>>();
    EXPECT_DEATH (lanes->load ({ first.get(), second.get() }), "share this setting");
#endif
}

INSTANTIATE_TEST_SUITE_P (Settings, VoiceLanesSharedSettingTest,
                          testing::Values (SharedSetting { "Wave", [] (jq04::Voice& v) { v.oscillators.waveIndex = 3; } },
                                           SharedSetting { "NoiseMode", [] (jq04::Voice& v) { v.noiseMode = true; } },
                                           SharedSetting { "MarkTwoIterations", [] (jq04::Voice& v) { v.filterMk2.iterations = 3; } },
                                           SharedSetting { "EnvelopeLoop", [] (jq04::Voice& v) { v.envelope.loop = true; } }),
                          [] (const testing::TestParamInfo<SharedSetting>& param) { return std::string (param.param.name); });
