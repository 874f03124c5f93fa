#pragma once

#include "ParameterOnlyProcessor.h"

#include <optional>
#include <vector>

namespace uitest
{
/** A 0..1 float parameter whose reported normalised value can be forced outside 0..1, to
    see how a control draws such a value. */
class ForcibleParameter : public juce::RangedAudioParameter
{
public:
    ForcibleParameter (const juce::String& id, float defaultValue)
        : juce::RangedAudioParameter (juce::ParameterID { id, 1 }, id), value (defaultValue), defaultNorm (defaultValue)
    {
    }

    float getValue() const override { return forced.value_or (value); }
    void setValue (float newValue) override { value = newValue; }
    float getDefaultValue() const override { return defaultNorm; }
    float getValueForText (const juce::String& text) const override { return text.getFloatValue(); }
    const juce::NormalisableRange<float>& getNormalisableRange() const override { return range; }

    std::optional<float> forced;

private:
    float value, defaultNorm;
    juce::NormalisableRange<float> range { 0.0f, 1.0f };
};

/** A processor that only owns parameters, so that gestures reach a host-side listener. */
class ParameterHost : public jq04test::ParameterOnlyProcessor
{
public:
    template <typename Parameter, typename... Args>
    Parameter& add (Args&&... args)
    {
        auto parameter = std::make_unique<Parameter> (std::forward<Args> (args)...);
        auto& result = *parameter;
        addParameter (parameter.release());
        return result;
    }
};

/** What a host sees of the parameters: gestures and value changes, in order. */
class HostRecorder : public juce::AudioProcessorListener
{
public:
    enum class Kind { begin, end, change };
    struct Event { Kind kind; int index; float value; };

    explicit HostRecorder (juce::AudioProcessor& processorToWatch);
    ~HostRecorder() override;

    int count (Kind kind) const;
    int count (Kind kind, int index) const;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override;
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override;

    std::vector<Event> events;

private:
    juce::AudioProcessor& processor;
};

/** A synthetic mouse event on the component, at `position` in its own coordinates,
    pressed at `pressedAt`. */
juce::MouseEvent mouseEvent (juce::Component& component, juce::Point<float> position, juce::Point<float> pressedAt,
                             bool dragged = false, int clicks = 1);

/** Puts a text into an editor as typing would, running its change callback at once (the
    framework would post it to the message loop). */
inline void typeInto (juce::TextEditor& editor, const juce::String& text)
{
    editor.setText (text, false);
    if (editor.onTextChange)
        editor.onTextChange();
}

/** The same for a press and release at one point: a plain click, or a drag when `dragged`. */
inline juce::MouseEvent mouseEventAt (juce::Component& component, juce::Point<float> position, int clicks = 1, bool dragged = false)
{
    return mouseEvent (component, position, position, dragged, clicks);
}

/** Presses, optionally drags through the given points, and releases, as the framework
    delivers it. */
void click (juce::Component& component, juce::Point<float> at);
void drag (juce::Component& component, juce::Point<float> from, std::initializer_list<juce::Point<float>> through);

/** The component painted alone into an image of its own size. */
juce::Image render (juce::Component& component);

/** The bounding box of the pixels whose alpha is above the threshold; empty when none. */
juce::Rectangle<int> opaqueArea (const juce::Image& image, int alphaThreshold = 0);

/** An opaque image of one colour. */
juce::Image solidImage (int width, int height, juce::Colour colour = juce::Colours::white);

/** How many pixels differ between two pictures of one size, inside an area and outside it. */
struct PictureChanges
{
    int inside = 0;
    int outside = 0;
};
PictureChanges changesBetween (const juce::Image& before, const juce::Image& after, juce::Rectangle<int> area);

/** Counts a component's repaint requests without a display: attached as its cached image
    (which the component then owns), it sees every repaint. Detach it with
    setCachedComponentImage (nullptr) before rendering, since a cached image also takes
    over painting. */
class RepaintCounter : public juce::CachedComponentImage
{
public:
    static RepaintCounter& attachTo (juce::Component& c)
    {
        auto* counter = new RepaintCounter();
        c.setVisible (true);
        c.setCachedComponentImage (counter);
        counter->count = 0;
        return *counter;
    }

    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { ++count; return true; }
    bool invalidate (const juce::Rectangle<int>&) override { ++count; return true; }
    void releaseResources() override {}

    int count = 0;
};

/** Whether any pixel in the area differs from the colour by more than `tolerance` per channel. */
inline bool anyPixelDiffers (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 8)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = image.getPixelAt (x, y);
            if (std::abs (p.getRed() - colour.getRed()) > tolerance || std::abs (p.getGreen() - colour.getGreen()) > tolerance
                || std::abs (p.getBlue() - colour.getBlue()) > tolerance)
                return true;
        }
    return false;
}
}
