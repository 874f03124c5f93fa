// Test entry for every program that uses JUCE: a private HOME, the framework initialised
// for headless use, then GoogleTest.
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include "TemporaryHome.h"

int main (int argc, char** argv)
{
    jq04test::TemporaryHome home;
    testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
