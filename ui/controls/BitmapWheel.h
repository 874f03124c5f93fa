#pragma once

#include "ParamControl.h"

namespace zorvel
{
/** The modulation wheel: its image travels 83 pixels, at the top for normalised 1, and
    shows through the skin's window. */
class BitmapWheel : public ParamControl
{
public:
    static constexpr int kTravel = 83;

    BitmapWheel (juce::RangedAudioParameter& parameter, int dragScale);
    ~BitmapWheel() override;

    /** Takes the wheel image, whose top lies at (x, y) at the maximum. */
    void setCap (const juce::Image& capImage, int x, int y);

    void paint (juce::Graphics& g) override;

private:
    juce::Image cap;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BitmapWheel)
};
}
