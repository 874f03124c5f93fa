// The controls on the embedded caps of both models: the bounds the panel layout expects.
#include <gtest/gtest.h>

#include "ControlTestSupport.h"
#include "SkinImage.h"
#include "controls/BitmapFader.h"
#include "controls/BitmapKnob.h"
#include "controls/BitmapSmallFader.h"
#include "controls/BitmapStepper.h"
#include "controls/BitmapWheel.h"

namespace
{
// Checks that the real skin images have the sizes on which the panel layout depends. Each test
// runs once per model: the flag picks the image name prefix, the loaded pictures go to the
// controls through setCap, and the resulting bounds are compared with fixed rectangles. An image
// of another size, or a change in how a control derives its bounds, therefore fails here.
class SkinCapBoundsTest : public testing::TestWithParam<bool>
{
protected:
    juce::String prefix() const { return GetParam() ? "MKII" : "MKI"; }
    juce::Image image (const char* name) const { return loadSkinImage (prefix(), name); }

    // Takes the rail's size from its image, so the tables below need to give just its corner.
    static juce::Rectangle<int> areaOf (const juce::Image& rail, int x, int y) { return { x, y, rail.getWidth(), rail.getHeight() }; }

    uitest::ParameterHost host;
    uitest::ForcibleParameter& value = host.add<uitest::ForcibleParameter> ("value", 0.0f);
};
}

TEST_P (SkinCapBoundsTest, FadersWheelAndKnobs)
{
    const auto markII = GetParam();
    zorvel::BitmapFader fader (value, 138);
    fader.setCap (image ("CAP_V"), 234, markII ? -3 : -6);
    // The travel of 138 is fixed, so the expected heights imply caps of 94 pixels for Mark I (232
    // - 138) and 90 for Mark II (228 - 138).
    EXPECT_EQ (fader.getBounds(), markII ? juce::Rectangle<int> (231, 101, 17, 228) : juce::Rectangle<int> (228, 101, 20, 232));

    zorvel::BitmapWheel wheel (value, 83);
    wheel.setCap (image ("MODWHEEL"), 84, 64);
    EXPECT_EQ (wheel.getBounds(), juce::Rectangle<int> (84, 64, 77, 290));

    zorvel::BitmapKnob tune (value, 120), age (value, 120);
    tune.setCap (image ("KNOB"), { 186.0f, 34.0f });
    age.setCap (image ("KNOB"), { 250.0f, 34.0f });
    EXPECT_EQ (tune.getBounds(), markII ? juce::Rectangle<int> (156, 4, 60, 60) : juce::Rectangle<int> (157, 5, 58, 58));
    EXPECT_EQ (age.getBounds(), markII ? juce::Rectangle<int> (220, 4, 60, 60) : juce::Rectangle<int> (221, 5, 58, 58));

    zorvel::BitmapSmallFader spread (value);
    spread.setCap (image ("CAP_SMALL_V"), { 550, 386 }, 1.0f, 0.0f, areaOf (image ("RAIL_SMALL_V"), 553, 389));
    EXPECT_EQ (spread.getBounds(), juce::Rectangle<int> (550, 386, 17, 57));
}

TEST_P (SkinCapBoundsTest, Switches)
{
    struct Case
    {
        const char* cap;
        const char* rail;
        juce::Point<int> railAt;
        // The first two numbers of a position are the cap's top left corner in panel coordinates.
        std::vector<zorvel::StepperPosition> positions;
        juce::Rectangle<int> expected;
    };

    const std::vector<Case> cases {
        { "CAP_H", "RAIL_H", { 80, 421 }, { { 76, 419, 0, 0 }, { 98, 419, 1, 0 } }, { 76, 419, 92, 21 } },
        { "CAP_SMALL_H", "RAIL_SMALL_H", { 319, 347 }, { { 316, 344, 1, 0 }, { 337, 344, 0, 0 } }, { 316, 344, 38, 17 } },
        { "CAP_SMALL_H", "RAIL_SMALL_H3", { 673, 347 }, { { 670, 344, 0, 0 }, { 691, 344, 1, 0 }, { 712, 344, 1, 1 } }, { 670, 344, 59, 17 } },
        { "CAP_SMALL_V", "RAIL_SMALL_V", { 423, 389 }, { { 420, 386, 0, 0 }, { 420, 406, 0.5f, 0 }, { 420, 426, 1, 0 } }, { 420, 386, 17, 57 } },
        { "CAP_SMALL_V", "RAIL_SMALL_V", { 46, 10 }, { { 43, 27, 0, 0 }, { 43, 7, 1, 0 } }, { 43, 7, 17, 50 } },
        { "CAP_SMALL_V", "RAIL_SMALL_V", { 90, 10 }, { { 87, 7, 0, 0 }, { 87, 27, 0.5f, 0 }, { 87, 47, 1, 0 } }, { 87, 7, 17, 57 } },
    };

    // The bounds enclose the cap at each of its positions together with the rail. In the fifth
    // case the lowest cap ends at 27 + 17 = 44 but the rail at 10 + 47 = 57, so the height is 57 -
    // 7 = 50.
    for (const auto& c : cases)
    {
        zorvel::BitmapStepper stepper (value);
        stepper.setCap (image (c.cap), c.positions, areaOf (image (c.rail), c.railAt.x, c.railAt.y));
        EXPECT_EQ (stepper.getBounds(), c.expected) << prefix() << " " << c.rail << " at " << c.railAt.toString();
    }

    if (! GetParam())
    {
        zorvel::BitmapStepper resonance (value);
        resonance.setCap (image ("CAP_V"), { { 746, 186, 0, 0 }, { 746, 153, 1, 0 } }, areaOf (image ("RAIL_V_RESO"), 752, 108));
        EXPECT_EQ (resonance.getBounds(), juce::Rectangle<int> (746, 108, 20, 216));
    }
}

// Bool() supplies false and then true, and the naming function turns them into readable test
// names.
INSTANTIATE_TEST_SUITE_P (BothModels, SkinCapBoundsTest, testing::Bool(),
                          [] (const testing::TestParamInfo<bool>& model) { return model.param ? "MarkII" : "MarkI"; });
