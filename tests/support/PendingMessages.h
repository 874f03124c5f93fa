#pragma once

#include <juce_events/juce_events.h>

namespace juce
{
// The framework's own step of its message loop, declared in its platform code only. Tests
// call it because the framework's timed loop (runDispatchLoopUntil) is compiled out here.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace jq04test
{
/** Runs every message that is waiting on the message thread: the parameter attachments'
    updates after a change on another thread, timers that are due, window events. */
inline void runPendingMessages()
{
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}
} // namespace jq04test
