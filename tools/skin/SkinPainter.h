#pragma once

#include "SkinStyle.h"

namespace skin
{
/** The three Archivo faces that the panel's labels are set in. */
struct LabelFaces
{
    juce::Typeface::Ptr medium, semiExpanded, expanded;
};

/** Paints every skin image of one model. Each call returns a new ARGB image of exactly
    the size the panel layout is built on; the art is deterministic. */
class SkinPainter
{
public:
    SkinPainter (SkinStyle style, LabelFaces faces);

    juce::Image skin() const;
    juce::Image panLabels() const;
    juce::Image modelOpen() const;

    juce::Image faderCap() const;
    juce::Image switchCap() const;
    juce::Image smallCap (bool horizontal) const;
    juce::Image knob() const;
    juce::Image wheel() const;

    juce::Image faderRail() const;
    juce::Image resonanceRail() const;
    juce::Image horizontalRail (int width, int detents) const;
    juce::Image smallVerticalRail() const;

private:
    juce::Font label (float height) const;
    juce::Font heading (float height) const;
    juce::Font plain (float height) const;

    void paintPanelSurface (juce::Image& image) const;
    void paintCheeks (juce::Graphics& g) const;
    void paintSections (juce::Graphics& g) const;
    void paintFaderScales (juce::Graphics& g) const;
    void paintResonance (juce::Graphics& g) const;
    void paintSwitchLabels (juce::Graphics& g) const;
    void paintWheelSurround (juce::Graphics& g) const;
    void paintBadges (juce::Graphics& g) const;
    void paintDoor (juce::Graphics& g) const;
    void cutWheelWindow (juce::Image& image) const;

    void paintScale (juce::Graphics& g, int railX, const juce::StringArray& marks, int steps) const;
    void paintSlot (juce::Graphics& g, juce::Rectangle<float> area) const;
    void paintScrew (juce::Graphics& g, juce::Point<float> centre) const;

    SkinStyle style;
    LabelFaces faces;
};
}
