// The voices rendered side by side give the very samples the voices rendered one at a time
// give: every scenario played through the processor on each path, compared bit for bit.
#include "ProcessorScenarios.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iostream>

using jq04test::ProcessorScenario;
using jq04test::ProcessorSession;

namespace
{
std::vector<float> play (const ProcessorScenario& scenario, const std::function<void (ZORVELJQ04Processor&)>& configure = {})
{
    ProcessorSession session (scenario.rate, 512, configure);
    scenario.play (session);
    return session.output;
}

// Lanes for whatever plays, however few voices.
std::function<void (ZORVELJQ04Processor&)> onPath (jq04::VoicePath path)
{
    return [path] (ZORVELJQ04Processor& processor)
    {
        processor.requestedVoicePath = path;
        processor.fewestVoicesForLanes = 0;
    };
}

// Where two renderings first part, as a message; empty when they are the same bit for bit.
std::string firstDifference (const std::vector<float>& expected, const std::vector<float>& actual)
{
    if (expected.size() != actual.size())
        return "lengths " + std::to_string (expected.size()) + " and " + std::to_string (actual.size());

    for (size_t i = 0; i < expected.size(); ++i)
        if (std::memcmp (&expected[i], &actual[i], sizeof (float)) != 0)
            return "frame " + std::to_string (i / 2) + (i % 2 == 0 ? " left: " : " right: ") + std::to_string (expected[i]) + " one voice at a time, "
                   + std::to_string (actual[i]) + " in lanes";
    return {};
}

class LanePathTest : public testing::TestWithParam<ProcessorScenario>
{
};
} // namespace

TEST_P (LanePathTest, RendersWhatTheVoicesRenderOneAtATime)
{
    const auto& scenario = GetParam();
    const auto expected = play (scenario, onPath (jq04::VoicePath::perVoice));

    EXPECT_EQ (firstDifference (expected, play (scenario, onPath (jq04::VoicePath::lanesOfTwo))), "") << "lanes of two";

    if (jq04::LanePath::available (jq04::VoicePath::lanesOfFour) == jq04::VoicePath::lanesOfFour)
        EXPECT_EQ (firstDifference (expected, play (scenario, onPath (jq04::VoicePath::lanesOfFour))), "") << "lanes of four";
    else
        std::cout << "no AVX2 on this processor or in this build: lanes of four not compared\n";

    // The processor as it ships, moving between the paths as the number of busy voices changes.
    EXPECT_EQ (firstDifference (expected, play (scenario)), "") << "the processor's own choice of path";
}

// A build whose kernel left lanes of four out would compare only the lanes of two above.
TEST (LanePath, HasLanesOfFourWhereTheProcessorHasAvx2)
{
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    if (! __builtin_cpu_supports ("avx2"))
        GTEST_SKIP() << "no AVX2 on this processor";
    EXPECT_EQ (jq04::LanePath::available (jq04::VoicePath::lanesOfFour), jq04::VoicePath::lanesOfFour);
#else
    GTEST_SKIP() << "lanes of four are built for x86-64 only";
#endif
}

INSTANTIATE_TEST_SUITE_P (Scenarios, LanePathTest, testing::ValuesIn (jq04test::processorScenarios()),
                          [] (const testing::TestParamInfo<ProcessorScenario>& param) { return param.param.name; });
