// Faders, the wheel, knobs and the small fader: bounds from setCap, where the cap is
// painted for a value, and what vertical drags and double clicks write, in which gestures.
#include <gtest/gtest.h>

#include "ControlTestSupport.h"
#include "controls/BitmapFader.h"
#include "controls/BitmapKnob.h"
#include "controls/BitmapSmallFader.h"
#include "controls/BitmapWheel.h"

#include <cmath>

using uitest::HostRecorder;
using Kind = HostRecorder::Kind;

namespace
{
// Drives bitmap controls directly, without a window or a real mouse, and checks three things:
// their bounds, where the cap is painted, and what reaches the parameter. The tests share one
// fixture in which a host holds the parameter, the controls read and write that parameter, and a
// recorder logs the begin, change and end events it causes. Painted positions are measured from
// rendered pictures, drags from the resulting value. Tests that count events clear the log after
// setting the start value, because that write notifies the host too.
class ControlTest : public testing::Test
{
protected:
    uitest::ParameterHost host;
    // Members are built in this order: the reference needs a finished host, and so does the
    // recorder below. The second argument, 0.25, is the default that a double click is expected to
    // write back.
    uitest::ForcibleParameter& value = host.add<uitest::ForcibleParameter> ("value", 0.25f);
    HostRecorder recorder { host };

    void setValue (float v) { value.setValueNotifyingHost (v); }
};

// The top of the painted cap within the control.
int capTop (juce::Component& control)
{
    // The threshold of 128 leaves out faint edge pixels. The picture is limited to the control's
    // own area, so a cap pushed above the top edge cannot give a negative result here.
    return uitest::opaqueArea (uitest::render (control), 128).getY();
}
}

//==============================================================================
TEST_F (ControlTest, FaderBoundsCoverTheCapsTravel)
{
    zorvel::BitmapFader fader (value, 138);
    // The image is 94 high and the travel 138, so the control is 94 + 138 = 232 high. Its left
    // edge is 234 - 6 = 228 and its width is that of the image.
    fader.setCap (uitest::solidImage (20, 94), 234, -6);
    EXPECT_EQ (fader.getBounds(), juce::Rectangle<int> (228, 101, 20, 232));

    fader.setCap (uitest::solidImage (17, 90), 234, -3);
    EXPECT_EQ (fader.getBounds(), juce::Rectangle<int> (231, 101, 17, 228));

    // Without an image the width falls to 0 and the height to the bare travel of 138, while the
    // position is still computed: 234 - 3 = 231.
    fader.setCap ({}, 234, -3);
    EXPECT_EQ (fader.getBounds(), juce::Rectangle<int> (231, 101, 0, 138));
}

TEST_F (ControlTest, FaderPaintsItsCapByValue)
{
    zorvel::BitmapFader fader (value, 138);
    fader.setCap (uitest::solidImage (20, 94), 234, -6);

    // The cap's top lies at (1 - value) * 138, so the largest value is at the top. At 0.25 that is
    // 103.5, which is painted at 104.
    for (const auto& [v, top] : { std::pair { 1.0f, 0 }, std::pair { 0.5f, 69 }, std::pair { 0.0f, 138 }, std::pair { 0.25f, 104 } })
    {
        setValue (v);
        EXPECT_EQ (capTop (fader), top) << "value " << v;
    }

    // Not clamped: a value beyond the range moves the cap beyond its travel.
    value.forced = 1.1f;
    // At 1.1 the top would be at -0.1 * 138 = -13.8, painted at -14. Those 14 rows are cut off by
    // the control's edge, so the visible height shows the overshoot where the top row could not.
    EXPECT_EQ (uitest::opaqueArea (uitest::render (fader), 128).getHeight(), 94 - 14);
}

TEST_F (ControlTest, WheelBoundsAndPaintedPosition)
{
    zorvel::BitmapWheel wheel (value, 83);
    wheel.setCap (uitest::solidImage (77, 207), 84, 64);
    // The height is the image's 207 plus the travel of 83. Unlike the fader, the wheel takes its
    // left and top edges straight from setCap.
    EXPECT_EQ (wheel.getBounds(), juce::Rectangle<int> (84, 64, 77, 290));

    // Half of the travel is 41.5, and the wheel puts the cap at 41 there, not at 42. The fader
    // test above expects 104 for its own half pixel, so the two controls must not be assumed to
    // round alike.
    for (const auto& [v, top] : { std::pair { 0.0f, 83 }, std::pair { 1.0f, 0 }, std::pair { 0.5f, 41 } })
    {
        setValue (v);
        EXPECT_EQ (capTop (wheel), top) << "value " << v;
    }

    // Drawn as if clamped.
    value.forced = 1.4f;
    EXPECT_EQ (capTop (wheel), 0);
    value.forced = -0.3f;
    // Without a limit, -0.3 would put the cap at 1.3 * 83, about 108. The expected 83 is the
    // lowest position of the travel.
    EXPECT_EQ (capTop (wheel), 83);
}

TEST_F (ControlTest, NoCapDrawsNothing)
{
    zorvel::BitmapFader fader (value, 138);
    fader.setCap ({}, 10, 0);
    zorvel::BitmapKnob knob (value, 120);
    knob.setCap ({}, { 30.0f, 30.0f });
    // The default image is a null one, so painting has to cope with a missing cap and leave the
    // picture fully transparent.
    EXPECT_TRUE (uitest::opaqueArea (uitest::render (fader)).isEmpty());
    EXPECT_TRUE (uitest::opaqueArea (uitest::render (knob)).isEmpty());
}

//==============================================================================
TEST_F (ControlTest, KnobBoundsAreASquareAroundItsCentre)
{
    zorvel::BitmapKnob knob (value, 120);
    knob.setCap (uitest::solidImage (54, 54), { 186.0f, 34.0f });
    // The square reaches 29 pixels from the centre each way: half of 54 is 27, plus a margin of 2.
    // That gives 186 - 29 = 157, 34 - 29 = 5 and a side of 58.
    EXPECT_EQ (knob.getBounds(), juce::Rectangle<int> (157, 5, 58, 58));
    knob.setCap (uitest::solidImage (57, 57), { 186.0f, 34.0f });
    // An odd size keeps the square even: 57 halves to 28 in whole pixels, and with the margin of 2
    // it reaches 30 each way, a side of 60 rather than 61.
    EXPECT_EQ (knob.getBounds(), juce::Rectangle<int> (156, 4, 60, 60));
    knob.setCap (uitest::solidImage (54, 54), { 250.0f, 34.0f });
    EXPECT_EQ (knob.getBounds(), juce::Rectangle<int> (221, 5, 58, 58));
}

TEST_F (ControlTest, KnobTurnsFromMinus135To135Degrees)
{
    // A transparent knob with one opaque mark straight above its centre.
    auto image = juce::Image (juce::Image::ARGB, 54, 54, true, juce::SoftwareImageType());
    // The mark's centre is at (27, 4) and the image's at (27, 27), so the mark sits 23 pixels from
    // the pivot. The distance check below relies on that number.
    image.clear ({ 25, 2, 4, 4 }, juce::Colours::white);

    zorvel::BitmapKnob knob (value, 120);
    knob.setCap (image, { 186.0f, 34.0f });
    // The pivot in the knob's own coordinates: the centre given to setCap minus the top left
    // corner of the bounds, which is (29, 29).
    const juce::Point<float> centre (186.0f - 157.0f, 34.0f - 5.0f);

    // The angle is -135 + 270 * value, so 0.25 gives -67.5 degrees.
    for (const auto& [v, degrees] : { std::pair { 0.0f, -135.0f }, std::pair { 0.5f, 0.0f }, std::pair { 1.0f, 135.0f },
                                      std::pair { 0.25f, -67.5f } })
    {
        setValue (v);
        // Rotation blends the edges of the small mark, so a lower threshold of 60 is used here to
        // keep enough of it for a steady centre.
        const auto mark = uitest::opaqueArea (uitest::render (knob), 60).toFloat().getCentre();
        // Clockwise from straight up, as on screen (y grows downwards).
        const auto angle = juce::radiansToDegrees (std::atan2 (mark.x - centre.x, centre.y - mark.y));
        // At a radius of 23, one pixel is about 2.5 degrees, and the mark's centre comes from a
        // whole-pixel area. The tolerance of 3 degrees allows for that.
        EXPECT_NEAR (angle, degrees, 3.0f) << "value " << v;
        EXPECT_NEAR (mark.getDistanceFrom (centre), 23.0f, 1.5f) << "value " << v;
    }
}

//==============================================================================
TEST_F (ControlTest, VerticalDragSweepsTheRangeOverTheTravel)
{
    zorvel::BitmapFader fader (value, 138);
    fader.setCap (uitest::solidImage (20, 94), 234, -6);
    setValue (0.0f);
    recorder.events.clear();

    const juce::Point<float> press (10.0f, 200.0f);
    fader.mouseDown (uitest::mouseEvent (fader, press, press));
    EXPECT_EQ (recorder.count (Kind::begin), 1);

    auto dragTo = [&] (float dy)
    {
        // The sideways shift of 7 pixels must have no effect. The press point is passed with each
        // drag, so dy is the whole distance from the press and not a step since the last call.
        fader.mouseDrag (uitest::mouseEvent (fader, press.translated (7.0f, dy), press, true));
        return value.getValue();
    };

    EXPECT_FLOAT_EQ (dragTo (-69.0f), 0.5f);
    EXPECT_EQ (dragTo (-138.0f), 1.0f);
    EXPECT_EQ (dragTo (-300.0f), 1.0f);
    EXPECT_FLOAT_EQ (dragTo (-100.0f), 100.0f / 138.0f);  // back down at once: measured from the press
    EXPECT_FLOAT_EQ (dragTo (-0.4f), 0.0f);               // rounded to whole pixels
    EXPECT_EQ (dragTo (50.0f), 0.0f);

    fader.mouseUp (uitest::mouseEvent (fader, press, press, true));
    EXPECT_EQ (recorder.count (Kind::begin), 1);
    // Six drags share the one gesture opened by the press, and the release closes it after the
    // last change.
    EXPECT_EQ (recorder.count (Kind::end), 1);
    EXPECT_EQ (recorder.events.back().kind, Kind::end);
}

TEST_F (ControlTest, DragScaleSetsTheTravelOfTheWholeRange)
{
    zorvel::BitmapKnob knob (value, 120);
    knob.setCap (uitest::solidImage (54, 54), { 30.0f, 30.0f });
    setValue (0.5f);
    uitest::drag (knob, { 5.0f, 50.0f }, { { 5.0f, 20.0f } });
    // Moving up 30 of 120 pixels adds 0.25 to the starting 0.5.
    EXPECT_FLOAT_EQ (value.getValue(), 0.75f);

    zorvel::BitmapWheel wheel (value, 0);  // raised to one pixel
    setValue (0.0f);
    uitest::drag (wheel, { 5.0f, 5.0f }, { { 5.0f, 4.0f } });
    EXPECT_EQ (value.getValue(), 1.0f);
}

TEST_F (ControlTest, PressAndReleaseWithoutMovingChangesNothing)
{
    zorvel::BitmapFader fader (value, 138);
    setValue (0.3f);
    recorder.events.clear();

    uitest::click (fader, { 5.0f, 50.0f });
    EXPECT_FLOAT_EQ (value.getValue(), 0.3f);
    EXPECT_EQ (recorder.count (Kind::begin), 1);
    EXPECT_EQ (recorder.count (Kind::end), 1);
    // The press opens a gesture before it is known whether a drag will follow, so a plain click
    // yields an empty begin and end pair without a write.
    EXPECT_EQ (recorder.count (Kind::change), 0);
}

TEST_F (ControlTest, DoubleClickWritesTheDefaultInAGestureOfItsOwn)
{
    zorvel::BitmapFader fader (value, 138);
    setValue (0.9f);
    recorder.events.clear();

    // As the framework delivers a double click: two presses, the second release followed
    // by the double click.
    const juce::Point<float> at (5.0f, 50.0f);
    uitest::click (fader, at);
    fader.mouseDown (uitest::mouseEvent (fader, at, at, false, 2));
    fader.mouseUp (uitest::mouseEvent (fader, at, at, false, 2));
    fader.mouseDoubleClick (uitest::mouseEvent (fader, at, at, false, 2));

    EXPECT_FLOAT_EQ (value.getValue(), 0.25f);
    // The loop below reads seven entries, so a wrong size has to stop the test here.
    ASSERT_EQ (recorder.events.size(), 7u);
    // Two empty pairs come from the two presses, and then the double click brings its own begin,
    // change and end. Its write therefore falls outside the gesture of the second press, which has
    // already ended.
    const Kind expected[] = { Kind::begin, Kind::end, Kind::begin, Kind::end, Kind::begin, Kind::change, Kind::end };
    for (size_t i = 0; i < 7; ++i)
        EXPECT_EQ (recorder.events[i].kind, expected[i]) << "event " << i;
}

//==============================================================================
TEST_F (ControlTest, SmallFaderBoundsUniteAreaAndTrack)
{
    zorvel::BitmapSmallFader spread (value);
    spread.setCap (uitest::solidImage (17, 17), { 550, 386 }, 1.0f, 0.0f, { 553, 389, 12, 47 });
    // The cap travels 40 pixels, so its area is 17 wide and 17 + 40 = 57 high. The track ends at
    // 389 + 47 = 436, inside that area's lower edge at 443, and adds nothing.
    EXPECT_EQ (spread.getBounds(), juce::Rectangle<int> (550, 386, 17, 57));

    spread.setCap ({}, { 550, 386 }, 1.0f, 0.0f, { 553, 389, 12, 47 });
    EXPECT_EQ (spread.getBounds(), juce::Rectangle<int> (553, 389, 12, 47));
}

TEST_F (ControlTest, SmallFaderPaintsAndDragsBetweenItsTwoValues)
{
    zorvel::BitmapSmallFader spread (value);
    spread.setCap (uitest::solidImage (17, 17), { 550, 386 }, 1.0f, 0.0f, { 553, 389, 12, 47 });

    for (const auto& [v, offset] : { std::pair { 1.0f, 0 }, std::pair { 0.5f, 20 }, std::pair { 0.0f, 40 } })
    {
        setValue (v);
        EXPECT_EQ (capTop (spread), offset) << "value " << v;
    }

    setValue (1.0f);
    recorder.events.clear();
    // Ten pixels down out of a travel of 40 take a quarter off the value of 1.
    uitest::drag (spread, { 8.0f, 8.0f }, { { 8.0f, 18.0f } });
    EXPECT_FLOAT_EQ (value.getValue(), 0.75f);
    EXPECT_EQ (recorder.count (Kind::begin), 1);
    EXPECT_EQ (recorder.count (Kind::end), 1);

    // The cap stays within its travel however far the pointer goes.
    uitest::drag (spread, { 8.0f, 8.0f }, { { 8.0f, 300.0f } });
    EXPECT_EQ (value.getValue(), 0.0f);
    // The cap now rests at offset 40, so the press at y 48 falls inside it, and the upward drag of
    // 348 pixels far exceeds the travel.
    uitest::drag (spread, { 8.0f, 48.0f }, { { 8.0f, -300.0f } });
    EXPECT_EQ (value.getValue(), 1.0f);
}

TEST_F (ControlTest, SmallFaderTakesItsValuesInTheParametersUnits)
{
    auto& width = host.add<juce::AudioParameterFloat> (juce::ParameterID { "width", 1 }, "width", 0.0f, 4.0f, 1.0f);
    zorvel::BitmapSmallFader fader (width);
    // Top 3 (normalised 0.75), bottom 1 (0.25): the middle of the travel is 2.
    fader.setCap (uitest::solidImage (17, 17), { 0, 0 }, 3.0f, 1.0f, { 3, 3, 12, 47 });

    // The parameter runs from 0 to 4, so 2 is written to the host as 0.5, while the cap's limits
    // stay in plain units: (3 - 2) / (3 - 1) of 40 is offset 20.
    width.setValueNotifyingHost (width.convertTo0to1 (2.0f));
    EXPECT_EQ (capTop (fader), 20);
    width.setValueNotifyingHost (width.convertTo0to1 (4.0f));  // above the top value: clamped to the top
    EXPECT_EQ (capTop (fader), 0);
}
