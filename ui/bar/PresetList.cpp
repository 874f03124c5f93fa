/*
 * Draws filtered presets as fixed-height rows and turns mouse positions into callbacks. The rows
 * vector maps a row's position to an index in the manager's entries: hover and hit-testing work in
 * positions, while onPick and onFavourite hand out preset indices. Names, favourites and the
 * current preset are read from the manager on each paint, so a change there needs only a repaint.
 */
#include "PresetList.h"

#include "presets/PresetManager.h"

namespace zorvel::bar
{
PresetList::PresetList (Fonts& fontSet, PresetManager& manager) : fonts (&fontSet), presetManager (&manager) {}

PresetList::~PresetList() = default;

void PresetList::setRows (std::vector<int> newRows)
{
    rows = std::move (newRows);
    // An empty list keeps a height of 1. The width is left for the owner to set.
    setSize (getWidth(), juce::jmax (1, kRowHeight * static_cast<int> (rows.size())));
    // Needed even after setSize, which repaints nothing when a new set of rows has the same
    // height.
    repaint();
}

int PresetList::positionAt (int y) const
{
    // The negative test cannot be left to the division: -5 / 29 is 0 and would name the first row.
    // A y of 60 gives position 2.
    if (y < 0 || y / kRowHeight >= static_cast<int> (rows.size()))
        return -1;
    return y / kRowHeight;
}

juce::Point<float> PresetList::starCentre (int position) const
{
    // The 14 is half the row height of 29, rounded down.
    return { static_cast<float> (getWidth() - 44), static_cast<float> (kRowHeight * position + 14) };
}

bool PresetList::isFavourite (int index) const
{
    const auto& entries = presetManager->entries;
    return index >= 0 && index < static_cast<int> (entries.size())
        && presetManager->favourites.contains (entries[(size_t) index].getKey());
}

void PresetList::mouseMove (const juce::MouseEvent& e)
{
    const int position = positionAt (e.getPosition().y);
    // Repaints when the pointer enters another row, not on each movement within one.
    if (position != hoverRow)
    {
        hoverRow = position;
        repaint();
    }
}

void PresetList::mouseExit (const juce::MouseEvent&)
{
    if (hoverRow != -1)
    {
        hoverRow = -1;
        repaint();
    }
}

void PresetList::mouseUp (const juce::MouseEvent& e)
{
    const int r = positionAt (e.getPosition().y);
    if (e.mouseWasDraggedSinceMouseDown() || r < 0)
        return;

    // The star reaches 6 pixels from its centre, but the target reaches 11 to make it easier to
    // hit. It is tested first so that starring a preset does not also load it.
    if (starCentre (r).getDistanceFrom (e.position) <= 11.0f)
    {
        if (onFavourite)
            onFavourite (rows[(size_t) r]);
    }
    else if (onPick)
    {
        onPick (rows[(size_t) r], e.getNumberOfClicks() >= 2);
    }
}

void PresetList::paint (juce::Graphics& g)
{
    const auto clip = g.getClipBounds();
    const int n = static_cast<int> (rows.size());
    // A clip from 100 to 200 draws rows 3 to 6. With no rows, last is -1 and the loop does not
    // run.
    const int first = juce::jmax (0, clip.getY() / kRowHeight);
    const int last = juce::jmin (n - 1, clip.getBottom() / kRowHeight);
    const auto w = static_cast<float> (getWidth());
    const auto& entries = presetManager->entries;

    g.setFont (makeFont (fonts->faces[0], 13.0f, 0.0f));

    for (int i = first; i <= last; ++i)
    {
        const auto y = static_cast<float> (kRowHeight * i);
        const int e = rows[(size_t) i];
        const bool hovered = i == hoverRow;
        const bool current = e == presetManager->currentIndex;

        if (hovered)
        {
            g.setColour (juce::Colour (kBarPalette.rowHighlight));
            g.fillRect (juce::Rectangle<float> (0.0f, y, w, (float) kRowHeight));
        }

        g.setColour (current ? accent : hovered ? juce::Colours::white : juce::Colour (kBarPalette.textNormal));
        // A row whose index lies outside the entries is drawn without a name. The name ends at w -
        // 60, 10 pixels before the star's left edge.
        if (e >= 0 && e < static_cast<int> (entries.size()))
            g.drawText (entries[(size_t) e].name, juce::Rectangle<float> (14.0f, y, juce::jmax (0.0f, w - 74.0f), (float) kRowHeight),
                        juce::Justification::centredLeft, true);

        if (current)
        {
            g.setColour (accent);
            g.fillEllipse (w - 19.0f, y + 12.0f, 4.0f, 4.0f);
        }

        const bool favourite = isFavourite (e);
        // A favourite shows a filled star; other rows get an outline only under the pointer, as a
        // hint that it can be clicked.
        if (favourite || hovered)
        {
            juce::Path star;
            star.addStar (starCentre (i), 5, 2.6f, 6.0f);
            if (favourite)
            {
                g.setColour (accent);
                g.fillPath (star);
            }
            else
            {
                g.setColour (juce::Colour (kBarPalette.textDim));
                g.strokePath (star, juce::PathStrokeType (1.0f));
            }
        }
    }
}
} // namespace zorvel::bar
