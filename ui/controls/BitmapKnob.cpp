/*
 * Draws a knob image turned to the parameter's value, inside a square that setCap centres on the
 * knob's place in the parent.
 */
#include "BitmapKnob.h"

namespace zorvel
{
BitmapKnob::BitmapKnob (juce::RangedAudioParameter& parameter, int dragScale)
    : ParamControl (parameter, dragScale)
{
}

BitmapKnob::~BitmapKnob() = default;

void BitmapKnob::setCap (const juce::Image& capImage, juce::Point<float> knobCentre)
{
    cap = capImage;
    centre = knobCentre;

    // A square with room for the image at every angle.
    const auto half = juce::jmax (cap.getWidth(), cap.getHeight()) / 2 + 2;
    setBounds (juce::roundToInt (centre.x) - half, juce::roundToInt (centre.y) - half, 2 * half, 2 * half);
    repaint();
}

void BitmapKnob::paint (juce::Graphics& g)
{
    if (! cap.isValid())
        return;

    constexpr float kRadiansPerDegree = 0.0174532924f;
    const auto width = static_cast<float> (cap.getWidth());
    const auto height = static_cast<float> (cap.getHeight());
    // The centre is in parent coordinates and drawing is local, hence the subtraction; rounding
    // keeps the upright image on whole pixels.
    const auto x0 = static_cast<float> (juce::roundToInt (centre.x - static_cast<float> (getX()) - width * 0.5f));
    const auto y0 = static_cast<float> (juce::roundToInt (centre.y - static_cast<float> (getY()) - height * 0.5f));
    // Value 0.75 gives 202.5 - 135 = 67.5 degrees clockwise from upright.
    const auto angle = (param->getValue() * 270.0f - 135.0f) * kRadiansPerDegree;

    // The pivot includes x0 and y0 because the rotation comes after the translation.
    g.drawImageTransformed (cap, juce::AffineTransform::translation (x0, y0)
                                     .rotated (angle, x0 + width * 0.5f, y0 + height * 0.5f));
}
}
