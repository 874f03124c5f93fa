#pragma once

#include "ParamControl.h"

namespace zorvel
{
/** A vertical fader: its cap travels 138 pixels, at the top for normalised 1. */
class BitmapFader : public ParamControl
{
public:
    static constexpr int kTravel = 138;
    static constexpr int kTopY = 101;  // the cap's top edge in the parent at the maximum

    BitmapFader (juce::RangedAudioParameter& parameter, int dragScale);
    ~BitmapFader() override;

    /** Takes the cap and covers its whole travel beside the rail at railX. */
    void setCap (const juce::Image& capImage, int railX, int capOffsetX);

    void paint (juce::Graphics& g) override;

private:
    juce::Image cap;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BitmapFader)
};
}
