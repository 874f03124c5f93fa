/*
 * Converts between the parameter's value and the cap's pixel offset in both directions. setCap
 * fixes the normalised values at the two ends, capOffset turns the value into an offset for
 * painting and for the start of a drag, and mouseDrag turns the moved offset back into a value.
 */
#include "BitmapSmallFader.h"

namespace zorvel
{
BitmapSmallFader::BitmapSmallFader (juce::RangedAudioParameter& parameter)
    : ParamControl (parameter, 1)
{
}

BitmapSmallFader::~BitmapSmallFader() = default;

void BitmapSmallFader::setCap (const juce::Image& capImage, juce::Point<int> origin, float topValue,
                               float bottomValue, juce::Rectangle<int> area)
{
    cap = capImage;
    capOrigin = origin;
    travel = kTravel;

    const auto& range = param->getNormalisableRange();
    topNorm = range.convertTo0to1 (range.snapToLegalValue (topValue));
    bottomNorm = range.convertTo0to1 (range.snapToLegalValue (bottomValue));
    jassert (topNorm != bottomNorm);

    setBounds (area.getUnion ({ origin.x, origin.y, cap.getWidth(), cap.getHeight() + travel }));
    repaint();
}

float BitmapSmallFader::capOffset() const
{
    const auto span = bottomNorm - topNorm;
    // With ends 1 and 0, value 0.25 gives position 0.75, so 30 pixels down. Values outside the two
    // ends hold the cap at the nearer end.
    const auto position = span != 0.0f ? (param->getValue() - topNorm) / span : 0.0f;
    return static_cast<float> (travel) * juce::jlimit (0.0f, 1.0f, position);
}

void BitmapSmallFader::mouseDown (const juce::MouseEvent&)
{
    dragStartOffset = capOffset();
    // The inherited mouseUp closes this gesture.
    param->beginChangeGesture();
}

void BitmapSmallFader::mouseDrag (const juce::MouseEvent& event)
{
    const auto dy = event.position.y - event.mouseDownPosition.y;
    const auto offset = juce::jlimit (0.0f, static_cast<float> (travel),
                                      static_cast<float> (juce::roundToInt (dy)) + dragStartOffset);
    // The inverse of capOffset: with ends 1 and 0, offset 10 of 40 writes 0.75.
    param->setValueNotifyingHost (topNorm + (bottomNorm - topNorm) * offset / static_cast<float> (travel));
}

void BitmapSmallFader::paint (juce::Graphics& g)
{
    if (! cap.isValid())
        return;

    g.drawImageAt (cap, capOrigin.x - getX(), capOrigin.y - getY() + juce::roundToInt (capOffset()));
}
}
