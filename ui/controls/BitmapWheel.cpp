/*
 * Draws the wheel image at a height set by the parameter, within bounds that setCap makes tall
 * enough for the full travel.
 */
#include "BitmapWheel.h"

namespace zorvel
{
BitmapWheel::BitmapWheel (juce::RangedAudioParameter& parameter, int dragScale)
    : ParamControl (parameter, dragScale)
{
}

BitmapWheel::~BitmapWheel() = default;

void BitmapWheel::setCap (const juce::Image& capImage, int x, int y)
{
    cap = capImage;
    setBounds (x, y, cap.getWidth(), cap.getHeight() + kTravel);
    repaint();
}

void BitmapWheel::paint (juce::Graphics& g)
{
    if (! cap.isValid())
        return;

    const auto value = juce::jlimit (0.0f, 1.0f, param->getValue());
    // Value 0.25 rounds 20.75 to 21, so the image starts at 83 - 21 = 62.
    g.drawImageAt (cap, 0, kTravel - juce::roundToInt (value * static_cast<float> (kTravel)));
}
}
