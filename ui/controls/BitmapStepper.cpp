#include "BitmapStepper.h"

#include <cmath>

namespace zorvel
{
namespace
{
void writeInGesture (juce::RangedAudioParameter& parameter, float value)
{
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (value);
    parameter.endChangeGesture();
}
}

BitmapStepper::BitmapStepper (juce::RangedAudioParameter& parameter)
    : ParamControl (parameter, 1)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

BitmapStepper::~BitmapStepper() = default;

void BitmapStepper::setCap (const juce::Image& capImage, std::vector<StepperPosition> newPositions,
                            juce::Rectangle<int> area)
{
    cap = capImage;
    positions = std::move (newPositions);

    auto bounds = area;
    for (const auto& position : positions)
        bounds = bounds.getUnion ({ position.x, position.y, cap.getWidth(), cap.getHeight() });

    setBounds (bounds);
    repaint();
}

int BitmapStepper::currentPosition() const
{
    const auto value = param->getValue();
    const auto value2 = secondParameter != nullptr ? secondParameter->getValue() : 0.0f;

    auto cost = [&] (const StepperPosition& position)
    {
        auto c = std::abs (position.value - value);
        if (secondParameter != nullptr)
            c += 2.0f * std::abs (position.value2 - value2);
        return c;
    };

    int best = 0;
    for (int i = 1; i < static_cast<int> (positions.size()); ++i)
        if (cost (positions[(size_t) i]) < cost (positions[(size_t) best]))
            best = i;

    return best;
}

int BitmapStepper::nearestPosition (juce::Point<int> point) const
{
    const auto inParent = point + getPosition();
    const auto halfWidth = cap.getWidth() / 2;
    const auto halfHeight = cap.getHeight() / 2;

    auto distance = [&] (const StepperPosition& position)
    {
        const auto dx = inParent.x - (position.x + halfWidth);
        const auto dy = inParent.y - (position.y + halfHeight);
        return static_cast<int> (std::hypot (static_cast<double> (dx), static_cast<double> (dy)));
    };

    int best = 0;
    for (int i = 1; i < static_cast<int> (positions.size()); ++i)
        if (distance (positions[(size_t) i]) < distance (positions[(size_t) best]))
            best = i;

    return best;
}

void BitmapStepper::selectPosition (int index)
{
    if (index < 0 || index >= static_cast<int> (positions.size()) || index == currentPosition())
        return;

    // A copy: the first write can rebuild the skin, which sets this stepper's positions anew.
    const auto position = positions[(size_t) index];
    writeInGesture (*param, position.value);

    if (secondParameter != nullptr)
        writeInGesture (*secondParameter, position.value2);
}

void BitmapStepper::mouseDown (const juce::MouseEvent&)
{
    // A press alone changes nothing and opens no gesture: the release or a drag decides.
}

void BitmapStepper::mouseDrag (const juce::MouseEvent& event)
{
    // The release uses the same test: a press with a small wobble stays one click, which
    // the release then toggles once, instead of a tiny drag that the release undoes.
    if (positions.size() >= 2 && event.mouseWasDraggedSinceMouseDown())
        selectPosition (nearestPosition (event.getPosition()));
}

void BitmapStepper::mouseUp (const juce::MouseEvent& event)
{
    if (event.mouseWasDraggedSinceMouseDown() || positions.size() < 2)
        return;

    if (positions.size() == 2)
        selectPosition (1 - currentPosition());
    else
        selectPosition (nearestPosition (event.getPosition()));
}

void BitmapStepper::mouseDoubleClick (const juce::MouseEvent&)
{
    // Each of the two clicks has already stepped the switch; no jump to the default.
}

void BitmapStepper::paint (juce::Graphics& g)
{
    if (positions.empty() || ! cap.isValid())
        return;

    const auto& position = positions[(size_t) currentPosition()];
    g.drawImageAt (cap, position.x - getX(), position.y - getY());
}
}
