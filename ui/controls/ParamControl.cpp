/*
 * Turns mouse input into parameter writes and parameter changes into repaints. A press stores the
 * starting value and opens a gesture, drags write values relative to that start, and the release
 * closes the gesture.
 */
#include "ParamControl.h"

namespace zorvel
{
// A dragScale below 1 becomes 1, so mouseDrag never divides by zero.
ParamControl::ParamControl (juce::RangedAudioParameter& parameter, int dragScale)
    : param (&parameter),
      dragPixels (static_cast<float> (juce::jmax (1, dragScale))),
      attachment (parameter, [this] (float) { repaint(); }, nullptr)
{
    attachment.sendInitialUpdate();
    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
}

ParamControl::~ParamControl() = default;

void ParamControl::mouseDown (const juce::MouseEvent&)
{
    dragStartValue = param->getValue();
    param->beginChangeGesture();
}

void ParamControl::mouseDrag (const juce::MouseEvent& event)
{
    // Always measured from the press point, so nothing accumulates between drag events.
    const auto dy = event.position.y - event.mouseDownPosition.y;
    // Up is negative y: from 0.5, 50 pixels up with dragPixels 200 gives 0.75.
    const auto value = dragStartValue - static_cast<float> (juce::roundToInt (dy)) / dragPixels;
    param->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, value));
}

void ParamControl::mouseUp (const juce::MouseEvent&)
{
    param->endChangeGesture();
}

void ParamControl::mouseDoubleClick (const juce::MouseEvent&)
{
    // JUCE calls this after the second click's mouseUp, so the reset needs its own gesture.
    param->beginChangeGesture();
    param->setValueNotifyingHost (param->getDefaultValue());
    param->endChangeGesture();
}
}
