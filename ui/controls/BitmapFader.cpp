/*
 * Shows a parameter as a cap image that paint places by the current value inside the bounds setCap
 * chose.
 */
#include "BitmapFader.h"

namespace zorvel
{
BitmapFader::BitmapFader (juce::RangedAudioParameter& parameter, int dragScale)
    : ParamControl (parameter, dragScale)
{
}

BitmapFader::~BitmapFader() = default;

void BitmapFader::setCap (const juce::Image& capImage, int railX, int capOffsetX)
{
    cap = capImage;
    // The extra kTravel of height keeps the cap inside the bounds at value 0.
    setBounds (railX + capOffsetX, kTopY, cap.getWidth(), cap.getHeight() + kTravel);
    repaint();
}

void BitmapFader::paint (juce::Graphics& g)
{
    if (! cap.isValid())
        return;

    const auto value = param->getValue();
    // Value 0.5 puts the cap 69 pixels down.
    g.drawImageAt (cap, 0, juce::roundToInt ((1.0f - value) * static_cast<float> (kTravel)));
}
}
