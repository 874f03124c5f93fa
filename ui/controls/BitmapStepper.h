#pragma once

#include "ParamControl.h"

#include <memory>
#include <vector>

namespace zorvel
{
/** One cap position of a stepper: the cap's top-left in the parent's coordinates and the
    normalised values of the parameter and of the optional second parameter there. */
struct StepperPosition
{
    int x = 0;
    int y = 0;
    float value = 0.0f;
    float value2 = 0.0f;
};

/** A switch with two or more cap positions. The cap sits at the position whose values lie
    closest to the parameters'; a click toggles a two-way switch or picks the nearest
    position, a drag follows the pointer. A second parameter, when the owner sets one, is
    written together with the first and weighs double in the choice of position. */
class BitmapStepper : public ParamControl
{
public:
    explicit BitmapStepper (juce::RangedAudioParameter& parameter);
    ~BitmapStepper() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;

    /** Takes the cap and the positions; the bounds cover the area and the cap at every
        position. */
    void setCap (const juce::Image& capImage, std::vector<StepperPosition> newPositions, juce::Rectangle<int> area);

    /** The position that shows the parameters' values; ties keep the earlier one. */
    int currentPosition() const;

    /** The position whose cap centre lies nearest the point, in the stepper's own
        coordinates; ties keep the earlier one. */
    int nearestPosition (juce::Point<int> point) const;

    /** Writes the position's values, each parameter in a gesture of its own; nothing when
        the position is already the current one. */
    void selectPosition (int index);

    void paint (juce::Graphics& g) override;

private:
    juce::Image cap;
    std::vector<StepperPosition> positions;

public:
    // Set by the owner after construction, with an attachment that repaints this stepper.
    // Declared last, so that the attachment goes first when the stepper is destroyed.
    juce::RangedAudioParameter* secondParameter = nullptr;
    std::unique_ptr<juce::ParameterAttachment> secondAttachment;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BitmapStepper)
};
}
