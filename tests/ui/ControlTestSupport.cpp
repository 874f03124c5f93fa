/*
 * Lets tests drive JUCE controls by direct calls and then check the result as recorded events or
 * as pixels. The mouse helpers build events and hand them straight to the component's own
 * handlers, so no hit testing takes place and the component passed in must be the one that handles
 * the mouse. The recorder logs parameter callbacks in arrival order for as long as it lives.
 * Pictures from render or solidImage can go on to opaqueArea and changesBetween, which read them
 * pixel by pixel.
 */
#include "ControlTestSupport.h"

namespace uitest
{
HostRecorder::HostRecorder (juce::AudioProcessor& processorToWatch)
    : processor (processorToWatch)
{
    // The recorder keeps only a reference and unregisters through it in its destructor, so the
    // processor must outlive it.
    processor.addListener (this);
}

HostRecorder::~HostRecorder()
{
    processor.removeListener (this);
}

int HostRecorder::count (Kind kind) const
{
    return static_cast<int> (std::count_if (events.begin(), events.end(), [&] (const Event& e) { return e.kind == kind; }));
}

int HostRecorder::count (Kind kind, int index) const
{
    return static_cast<int> (std::count_if (events.begin(), events.end(),
                                            [&] (const Event& e) { return e.kind == kind && e.index == index; }));
}

void HostRecorder::audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value)
{
    events.push_back ({ Kind::change, index, value });
}

void HostRecorder::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index)
{
    // A gesture carries no value, so 0.0f just fills the field; read value for change events only.
    events.push_back ({ Kind::begin, index, 0.0f });
}

void HostRecorder::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index)
{
    events.push_back ({ Kind::end, index, 0.0f });
}

juce::MouseEvent mouseEvent (juce::Component& component, juce::Point<float> position, juce::Point<float> pressedAt,
                             bool dragged, int clicks)
{
    const auto now = juce::Time::getCurrentTime();
    // Event time and press time are the same instant, so a handler that measures how long the
    // button was held sees zero.
    return { juce::Desktop::getInstance().getMainMouseSource(), position, juce::ModifierKeys::leftButtonModifier,
             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY, &component, &component, now, pressedAt, now, clicks, dragged };
}

void click (juce::Component& component, juce::Point<float> at)
{
    component.mouseDown (mouseEvent (component, at, at));
    component.mouseUp (mouseEvent (component, at, at));
}

void drag (juce::Component& component, juce::Point<float> from, std::initializer_list<juce::Point<float>> through)
{
    component.mouseDown (mouseEvent (component, from, from));
    // With no points to pass through, the release lands on the press position, though it is still
    // marked as dragged.
    auto last = from;
    for (const auto point : through)
    {
        // The press position stays at the start for every step, so distances from the drag start
        // add up rather than restart at each point.
        component.mouseDrag (mouseEvent (component, point, from, true));
        last = point;
    }
    component.mouseUp (mouseEvent (component, last, from, true));
}

juce::Image render (juce::Component& component)
{
    // At least 1 x 1, because an image cannot have a zero side. It starts cleared, so whatever the
    // component leaves unpainted stays transparent.
    juce::Image image (juce::Image::ARGB, juce::jmax (1, component.getWidth()), juce::jmax (1, component.getHeight()), true,
                       juce::SoftwareImageType());
    juce::Graphics g (image);
    component.paintEntireComponent (g, false);
    return image;
}

// The threshold itself does not count. Hits at (3, 2) and (5, 4) alone give x 3, y 2, width 3,
// height 3.
juce::Rectangle<int> opaqueArea (const juce::Image& image, int alphaThreshold)
{
    juce::Rectangle<int> area;
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
            if (pixels.getPixelColour (x, y).getAlpha() > alphaThreshold)
                area = area.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : area.getUnion ({ x, y, 1, 1 });
    return area;
}

juce::Image solidImage (int width, int height, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, width, height, false, juce::SoftwareImageType());
    image.clear (image.getBounds(), colour);
    return image;
}

PictureChanges changesBetween (const juce::Image& before, const juce::Image& after, juce::Rectangle<int> area)
{
    PictureChanges changes;
    for (int y = 0; y < before.getHeight(); ++y)
        for (int x = 0; x < before.getWidth(); ++x)
            if (before.getPixelAt (x, y) != after.getPixelAt (x, y))
                ++(area.contains (x, y) ? changes.inside : changes.outside);
    return changes;
}
}
