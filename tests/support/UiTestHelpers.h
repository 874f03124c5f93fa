#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace jq04test
{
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

/** The component painted into an ARGB image at 1:1. */
inline juce::Image render (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (1, c.getWidth()), juce::jmax (1, c.getHeight()), true);
    juce::Graphics g (image);
    c.paintEntireComponent (g, true);
    return image;
}

/** A synthetic mouse event at a position in the component's own coordinates. */
inline juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> p, int clicks = 1,
                                 bool dragged = false, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (source, p, mods, juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, now, dragged ? p.translated (-20.0f, -20.0f) : p, now, clicks, dragged);
}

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
} // namespace jq04test
