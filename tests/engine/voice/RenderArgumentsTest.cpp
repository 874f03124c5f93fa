// The offline renderer's command line: overrides in the fields' own units, events, and a clear
// refusal of anything it cannot use.

#include "RenderArguments.h"

#include <gtest/gtest.h>

namespace jq04::test
{
namespace
{

// Options may come in any order here, with the bare argument taken as the output path. The numbers
// 0.25, 0.5 and 1.5 are exact in binary, so plain equality is enough.
TEST (RenderArguments, OverridesEventsAndLengthAreRead)
{
    RenderArguments request;
    std::string error;
    ASSERT_TRUE (parseRenderArguments ({ "--rate", "44100", "--set", "cutoff=0.25", "--set", "filterMode=1",
                                         "--set", "attack=1.5", "--note", "0.5:69:2", "--on", "3:72", "out.wav" },
                                       request, error))
        << error;

    EXPECT_EQ (request.sampleRate, 44100.0);
    EXPECT_EQ (request.settings.cutoff, 0.25f);
    EXPECT_EQ (request.settings.filterMode, 1);
    EXPECT_EQ (request.settings.model, 1);   // one parameter fills both, as in the snapshot
    EXPECT_EQ (request.settings.attack, 1.5f);
    // A setting that no --set names keeps its default.
    EXPECT_EQ (request.settings.wave, VoiceSettings().wave);
    EXPECT_EQ (request.outputPath, "out.wav");

    // --note becomes a pair, on at 0.5 s and off at 0.5 + 2 = 2.5 s, while --on adds a single
    // event, which makes three. The assertion also guards the indexing below.
    ASSERT_EQ (request.events.size(), 3u);
    EXPECT_EQ (request.events[0].seconds, 0.5);
    EXPECT_EQ (request.events[0].key, 69);
    EXPECT_TRUE (request.events[0].on);
    EXPECT_EQ (request.events[1].seconds, 2.5);
    EXPECT_FALSE (request.events[1].on);
    EXPECT_EQ (request.events[2].key, 72);

    // Without --seconds the length follows from the events: 3 + 1 = 4.
    EXPECT_EQ (request.seconds, 4.0);   // a second past the last event
}

TEST (RenderArguments, BadArgumentsAreRefusedWithAMessageThatNamesThem)
{
    struct Case
    {
        std::vector<std::string> arguments;
        // Text that the error must contain; the wording around it is free to change.
        std::string mentioned;
    };

    // Rows with a bad option also give an output path, so a missing file cannot be the reason for
    // the refusal. The row with 1e99 expects the range message, although the number is far too
    // large for a float.
    const Case cases[] = {
        { { "--set", "colour=1", "a.wav" }, "colour" },
        { { "--set", "cutoff", "a.wav" }, "NAME=VALUE" },
        { { "--set", "cutoff=loud", "a.wav" }, "loud" },
        { { "--set", "cutoff=nan", "a.wav" }, "nan" },
        { { "--set", "cutoff=1e99", "a.wav" }, "between 0 and 1" },
        { { "--set", "lfoSpeed=-1", "a.wav" }, "between 0.418 and 19.5" },
        { { "--set", "wave=5", "a.wav" }, "between 0 and 4" },
        { { "--set", "wave=1.5", "a.wav" }, "whole number" },
        { { "--rate", "0", "a.wav" }, "--rate" },
        { { "--rate", "44100.5", "a.wav" }, "--rate" },
        { { "--rate", "1e9", "a.wav" }, "--rate" },
        { { "--seconds", "-1", "a.wav" }, "--seconds" },
        { { "--note", "0:128:1", "a.wav" }, "0:128:1" },
        { { "--note", "0:60", "a.wav" }, "START:KEY:LENGTH" },
        { { "--note", "0:60:0", "a.wav" }, "length > 0" },
        { { "--on", "-1:60", "a.wav" }, "--on" },
        { { "--off", "1:sixty", "a.wav" }, "--off" },
        { { "--loud", "1", "a.wav" }, "--loud" },
        { { "a.wav", "--rate" }, "needs a value" },
        { { "a.wav", "b.wav" }, "b.wav" },
        { { "--note", "0:60:1" }, "no output file" },
    };

    for (const auto& c : cases)
    {
        // A fresh request and message for each row, so text left by an earlier refusal cannot
        // satisfy the search.
        RenderArguments request;
        std::string error;
        EXPECT_FALSE (parseRenderArguments (c.arguments, request, error)) << c.arguments.front();
        EXPECT_NE (error.find (c.mentioned), std::string::npos) << error;
    }
}

} // namespace
} // namespace jq04::test
