// Switches: bounds from setCap, the position shown for the parameters' values (costs and
// ties), the nearest position to a point, and what clicks and drags write in which gestures.
#include <gtest/gtest.h>

#include "ControlTestSupport.h"
#include "controls/BitmapStepper.h"

using uitest::HostRecorder;
using Kind = HostRecorder::Kind;
using zorvel::StepperPosition;

namespace
{
class StepperTest : public testing::Test
{
protected:
    // The host comes first because the next members add their parameters to it during
    // construction. The order of adding gives the index in recorded events: 0 for the first, 1 for
    // the second.
    uitest::ParameterHost host;
    uitest::ForcibleParameter& first = host.add<uitest::ForcibleParameter> ("first", 0.0f);
    uitest::ForcibleParameter& second = host.add<uitest::ForcibleParameter> ("second", 0.0f);
    HostRecorder recorder { host };

    // A two-way switch like the model switch: rail (715, 421), cap 70 by 21.
    void makeTwoWay (zorvel::BitmapStepper& stepper)
    {
        // Each entry holds the cap's top-left corner in the parent's coordinates, then the values
        // of the first and second parameter it stands for. The last rectangle is the switch's
        // area.
        stepper.setCap (uitest::solidImage (70, 21), { { 711, 419, 0.0f, 0.0f }, { 733, 419, 1.0f, 0.0f } }, { 715, 421, 82, 12 });
    }

    // A three-way vertical switch like the pan-mode switch: rail (423, 389), cap 17 by 17.
    void makeThreeWay (zorvel::BitmapStepper& stepper)
    {
        stepper.setCap (uitest::solidImage (17, 17),
                        { { 420, 386, 0.0f, 0.0f }, { 420, 406, 0.5f, 0.0f }, { 420, 426, 1.0f, 0.0f } }, { 423, 389, 12, 47 });
    }

    // The key-track switch: its third position also drives the second parameter.
    void makeKeyTrack (zorvel::BitmapStepper& stepper)
    {
        stepper.secondParameter = &second;
        // The second and third positions share the first value, so a change of the second
        // parameter alone can move the cap; this attachment repaints the stepper when that
        // happens.
        stepper.secondAttachment = std::make_unique<juce::ParameterAttachment> (second, [&stepper] (float) { stepper.repaint(); });
        stepper.secondAttachment->sendInitialUpdate();
        stepper.setCap (uitest::solidImage (17, 17),
                        { { 670, 344, 0.0f, 0.0f }, { 691, 344, 1.0f, 0.0f }, { 712, 344, 1.0f, 1.0f } }, { 673, 347, 51, 12 });
    }

    // A point in the stepper's own coordinates from one in its parent's.
    static juce::Point<float> local (const zorvel::BitmapStepper& stepper, float x, float y)
    {
        // Mouse handlers and nearestPosition take points relative to the stepper, while the tests
        // quote the parent's coordinates that setCap uses.
        return { x - static_cast<float> (stepper.getX()), y - static_cast<float> (stepper.getY()) };
    }
};
}

TEST_F (StepperTest, BoundsUniteTheAreaWithEveryCapPosition)
{
    zorvel::BitmapStepper twoWay (first);
    twoWay.setCap (uitest::solidImage (70, 21), { { 76, 419, 0.0f, 0.0f }, { 98, 419, 1.0f, 0.0f } }, { 80, 421, 82, 12 });
    // The caps span x 76 to 168 and y 419 to 440, and the area (80 to 162, 421 to 433) lies within
    // that, so the union is 92 by 21.
    EXPECT_EQ (twoWay.getBounds(), juce::Rectangle<int> (76, 419, 92, 21));

    zorvel::BitmapStepper resonance (first);
    resonance.setCap (uitest::solidImage (20, 94), { { 746, 186, 0.0f, 0.0f }, { 746, 153, 1.0f, 0.0f } }, { 752, 108, 12, 216 });
    // Here each side sets one dimension: the caps give the width, 746 to 766, and the taller area
    // gives the height, 108 to 324.
    EXPECT_EQ (resonance.getBounds(), juce::Rectangle<int> (746, 108, 20, 216));

    zorvel::BitmapStepper threeWay (first);
    makeThreeWay (threeWay);
    EXPECT_EQ (threeWay.getBounds(), juce::Rectangle<int> (420, 386, 17, 57));

    zorvel::BitmapStepper keys (first);
    makeKeyTrack (keys);
    EXPECT_EQ (keys.getBounds(), juce::Rectangle<int> (670, 344, 59, 17));

    // Without a cap the bounds are the area.
    threeWay.setCap ({}, { { 420, 386, 0.0f, 0.0f }, { 420, 426, 1.0f, 0.0f } }, { 423, 389, 12, 47 });
    EXPECT_EQ (threeWay.getBounds(), juce::Rectangle<int> (423, 389, 12, 47));
}

TEST_F (StepperTest, CurrentPositionHasTheLowestCostAndTiesKeepTheEarlier)
{
    zorvel::BitmapStepper stepper (first);
    makeThreeWay (stepper);

    // 0.25 and 0.75 lie halfway between two positions and keep the earlier one. Both are exact in
    // binary, so these are true ties and not rounding luck.
    for (const auto& [value, expected] : { std::pair { 0.0f, 0 }, std::pair { 0.5f, 1 }, std::pair { 1.0f, 2 },
                                           std::pair { 0.2f, 0 }, std::pair { 0.25f, 0 }, std::pair { 0.3f, 1 },
                                           std::pair { 0.75f, 1 }, std::pair { 0.8f, 2 } })
    {
        first.setValueNotifyingHost (value);
        EXPECT_EQ (stepper.currentPosition(), expected) << "value " << value;
    }

    zorvel::BitmapStepper empty (first);
    // With no positions the answer is still 0, so a result of 0 does not prove that a position
    // exists to be indexed.
    EXPECT_EQ (empty.currentPosition(), 0);
}

TEST_F (StepperTest, SecondParameterWeighsDouble)
{
    zorvel::BitmapStepper stepper (first);
    makeKeyTrack (stepper);

    struct Case { float first, second; int expected; };
    // A position costs its distance from the first value plus twice its distance from the second.
    // The last two rows cost 1, 0, 2 and 3, 2, 0.
    for (const auto& c : { Case { 1.0f, 0.6f, 2 },    // costs 2.2, 1.2, 0.8
                           Case { 1.0f, 0.5f, 1 },    // costs 2.0, 1.0, 1.0: the tie keeps the middle
                           Case { 0.3f, 0.0f, 0 },    // costs 0.3, 0.7, 2.7
                           Case { 1.0f, 0.0f, 1 },
                           Case { 1.0f, 1.0f, 2 } })
    {
        // Both values have to be set before the check, as the cost depends on the pair.
        first.setValueNotifyingHost (c.first);
        second.setValueNotifyingHost (c.second);
        EXPECT_EQ (stepper.currentPosition(), c.expected) << c.first << ", " << c.second;
    }
}

TEST_F (StepperTest, NearestPositionByCapCentreWithTruncatedDistances)
{
    zorvel::BitmapStepper stepper (first);
    // A cap of 17 has its centre 8 from its corner, because the half is a whole number: 420 + 8 =
    // 428 and 386 + 8 = 394.
    makeThreeWay (stepper);  // cap centres (428, 394), (428, 414), (428, 434)

    struct Case { int x, y, expected; };
    for (const auto& c : { Case { 428, 394, 0 }, Case { 428, 413, 1 }, Case { 428, 404, 0 },  // 10 and 10: the earlier
                           Case { 428, 405, 1 }, Case { 436, 442, 2 },
                           Case { 431, 403, 0 } })  // 9.49 and 11.40 truncate to 9 and 11
    {
        const auto point = local (stepper, static_cast<float> (c.x), static_cast<float> (c.y)).roundToInt();
        EXPECT_EQ (stepper.nearestPosition (point), c.expected) << c.x << ", " << c.y;
    }

    // Truncation makes ties of unequal distances: 10.44 and 10.05 both count as 10, so the
    // earlier position wins although the later one is nearer.
    zorvel::BitmapStepper pair (first);
    // The bounds start at (0, 0), so the points below are the same in local and parent
    // coordinates.
    pair.setCap (uitest::solidImage (2, 2), { { 0, 0, 0.0f, 0.0f }, { 2, 20, 1.0f, 0.0f } }, { 0, 0, 4, 22 });
    EXPECT_EQ (pair.nearestPosition ({ 4, 11 }), 0);  // centres (1, 1) and (3, 21)
    EXPECT_EQ (pair.nearestPosition ({ 4, 12 }), 1);  // 11.40 and 9.06
}

TEST_F (StepperTest, ClickAnywhereTogglesATwoWaySwitch)
{
    zorvel::BitmapStepper stepper (first);
    makeTwoWay (stepper);

    // A two-way switch ignores where it is clicked: 715 is over the left cap both times, yet the
    // value goes to 1 and back to 0, and 800 near the right end toggles it once more.
    for (const auto& [x, expected] : { std::pair { 715.0f, 1.0f }, std::pair { 715.0f, 0.0f }, std::pair { 800.0f, 1.0f } })
    {
        recorder.events.clear();
        const auto at = local (stepper, x, 425.0f);
        stepper.mouseDown (uitest::mouseEvent (stepper, at, at));
        // The write waits for the release, because at the press it is not yet known whether a drag
        // will follow.
        EXPECT_TRUE (recorder.events.empty()) << "a press opens no gesture";
        stepper.mouseUp (uitest::mouseEvent (stepper, at, at));

        EXPECT_EQ (first.getValue(), expected);
        // An assertion, since the lines below index the three events.
        ASSERT_EQ (recorder.events.size(), 3u);
        EXPECT_EQ (recorder.events[0].kind, Kind::begin);
        EXPECT_EQ (recorder.events[1].kind, Kind::change);
        EXPECT_EQ (recorder.events[2].kind, Kind::end);
    }
}

TEST_F (StepperTest, DragSelectsTheNearestAndTheReleaseChangesNothingMore)
{
    zorvel::BitmapStepper stepper (first);
    makeTwoWay (stepper);
    recorder.events.clear();

    // From the left cap to over the right cap's centre (733 + 35, 429), and back a little.
    uitest::drag (stepper, local (stepper, 746.0f, 429.0f), { local (stepper, 760.0f, 429.0f), local (stepper, 770.0f, 429.0f),
                                                              local (stepper, 768.0f, 430.0f) });
    EXPECT_EQ (first.getValue(), 1.0f);
    EXPECT_EQ (recorder.count (Kind::begin), 1) << "only the step to the right writes";
    EXPECT_EQ (recorder.count (Kind::end), 1);
}

TEST_F (StepperTest, MovesBeforeTheFrameworkCountsADragLeaveOneClick)
{
    zorvel::BitmapStepper stepper (first);
    makeTwoWay (stepper);
    recorder.events.clear();

    // A press over the right cap that wobbles 2 pixels: drag events the framework does not
    // count as a drag yet, then the release of a click.
    const auto at = local (stepper, 768.0f, 429.0f);
    // If these small moves selected the nearest position, the value would become 1 during the drag
    // and the release would toggle it back to 0. Leaving them alone lets the click do the only
    // write.
    stepper.mouseDown (uitest::mouseEvent (stepper, at, at));
    for (const auto dx : { 1.0f, 2.0f })
        stepper.mouseDrag (uitest::mouseEvent (stepper, at.translated (dx, 0.0f), at));
    stepper.mouseUp (uitest::mouseEvent (stepper, at.translated (2.0f, 0.0f), at));

    EXPECT_EQ (first.getValue(), 1.0f);
    EXPECT_EQ (recorder.count (Kind::begin), 1) << "toggled exactly once";
}

TEST_F (StepperTest, ClickOnAThreeWaySwitchPicksTheNearestPosition)
{
    zorvel::BitmapStepper stepper (first);
    makeThreeWay (stepper);

    // With three positions a click no longer toggles. It goes straight to the closest cap centre,
    // here from the first position to the third without passing the middle.
    uitest::click (stepper, local (stepper, 428.0f, 436.0f));
    EXPECT_EQ (first.getValue(), 1.0f);
    uitest::click (stepper, local (stepper, 428.0f, 404.0f));  // equidistant from the first two
    EXPECT_EQ (first.getValue(), 0.0f);
    uitest::click (stepper, local (stepper, 425.0f, 415.0f));
    EXPECT_EQ (first.getValue(), 0.5f);
}

TEST_F (StepperTest, SelectingTheCurrentPositionWritesNothing)
{
    zorvel::BitmapStepper stepper (first);
    makeThreeWay (stepper);
    first.setValueNotifyingHost (0.5f);
    // Setting the value above is itself recorded, so the list is emptied before the calls that
    // must stay silent.
    recorder.events.clear();

    stepper.selectPosition (1);
    uitest::click (stepper, local (stepper, 428.0f, 414.0f));
    // Indices past either end are ignored, not clamped; clamping 7 to 2 or -1 to 0 would write a
    // new value.
    stepper.selectPosition (7);
    stepper.selectPosition (-1);
    EXPECT_TRUE (recorder.events.empty());
}

TEST_F (StepperTest, EachParameterGetsAGestureOfItsOwn)
{
    zorvel::BitmapStepper stepper (first);
    makeKeyTrack (stepper);
    recorder.events.clear();

    stepper.selectPosition (2);
    EXPECT_EQ (first.getValue(), 1.0f);
    EXPECT_EQ (second.getValue(), 1.0f);

    ASSERT_EQ (recorder.events.size(), 6u);
    // The first parameter's gesture closes before the second's opens, so the two never overlap.
    const std::pair<Kind, int> expected[] = { { Kind::begin, 0 }, { Kind::change, 0 }, { Kind::end, 0 },
                                              { Kind::begin, 1 }, { Kind::change, 1 }, { Kind::end, 1 } };
    for (size_t i = 0; i < 6; ++i)
    {
        EXPECT_EQ (recorder.events[i].kind, expected[i].first) << "event " << i;
        EXPECT_EQ (recorder.events[i].index, expected[i].second) << "event " << i;
    }

    // Back to the middle: the first parameter is already 1 and is written again all the
    // same, each in its own gesture.
    recorder.events.clear();
    // The whole write is skipped only when the position itself is current; once the position
    // changes, both parameters are written, whether or not their values differ.
    stepper.selectPosition (1);
    EXPECT_EQ (second.getValue(), 0.0f);
    EXPECT_EQ (recorder.count (Kind::begin, 0), 1);
    EXPECT_EQ (recorder.count (Kind::begin, 1), 1);
}

TEST_F (StepperTest, DoubleClickAddsNothingToTheTwoClicks)
{
    zorvel::BitmapStepper stepper (first);
    makeTwoWay (stepper);
    const auto at = local (stepper, 720.0f, 425.0f);

    uitest::click (stepper, at);
    // The framework delivers the second click of a pair as an ordinary press and release with a
    // click count of 2, followed by the double-click call. The press and release already toggle,
    // so that last call must do nothing.
    stepper.mouseDown (uitest::mouseEvent (stepper, at, at, false, 2));
    stepper.mouseUp (uitest::mouseEvent (stepper, at, at, false, 2));
    stepper.mouseDoubleClick (uitest::mouseEvent (stepper, at, at, false, 2));
    EXPECT_EQ (first.getValue(), 0.0f);  // toggled twice
    EXPECT_EQ (recorder.count (Kind::begin), 2);
}

TEST_F (StepperTest, FewerThanTwoPositionsIgnoreTheMouse)
{
    zorvel::BitmapStepper none (first);
    zorvel::BitmapStepper one (first);
    // This single position stands for 1 while the parameter is 0, so a click that did select it
    // would show up as a recorded write.
    one.setCap (uitest::solidImage (17, 17), { { 0, 0, 1.0f, 0.0f } }, { 0, 0, 17, 17 });
    recorder.events.clear();

    for (auto* stepper : { &none, &one })
    {
        uitest::click (*stepper, { 5.0f, 5.0f });
        uitest::drag (*stepper, { 5.0f, 5.0f }, { { 8.0f, 9.0f } });
    }
    EXPECT_TRUE (recorder.events.empty());
    EXPECT_TRUE (uitest::opaqueArea (uitest::render (none)).isEmpty());
}

TEST_F (StepperTest, PaintsTheCapAtTheCurrentPosition)
{
    zorvel::BitmapStepper stepper (first);
    makeThreeWay (stepper);

    // The expected tops are relative to the stepper, whose bounds start at y = 386: caps at 386,
    // 406 and 426 appear at 0, 20 and 40.
    for (const auto& [value, top] : { std::pair { 0.0f, 0 }, std::pair { 0.5f, 20 }, std::pair { 1.0f, 40 } })
    {
        first.setValueNotifyingHost (value);
        const auto cap = uitest::opaqueArea (uitest::render (stepper), 128);
        EXPECT_EQ (cap, juce::Rectangle<int> (0, top, 17, 17)) << "value " << value;
    }

    // No cap: nothing drawn even with positions.
    stepper.setCap ({}, { { 420, 386, 0.0f, 0.0f }, { 420, 426, 1.0f, 0.0f } }, { 420, 386, 17, 57 });
    EXPECT_TRUE (uitest::opaqueArea (uitest::render (stepper)).isEmpty());
}
