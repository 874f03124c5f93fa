/*
 * Filters the presets by bank, type and search text, and loads the one the user lands on. A column
 * click or an edit in the search field changes the filter, and rebuildList then asks the manager
 * for matching indices and hands them to the list. Picks and arrow keys go the other way: they
 * load a preset in the manager, whose currentIndex the list reads when it repaints. Key presses
 * from the search field and from the browser itself meet in handleKey. Closing is left to the
 * owner through onClose.
 */
#include "Browser.h"

#include "SystemLauncher.h"
#include "presets/PresetManager.h"

#include <algorithm>

namespace zorvel::bar
{
namespace
{
// mouseUp hit-tests with the same column values that paint draws with. Some positions in paint and
// resized are literals matched to them, such as the bank highlight ending at 1 + 169 = 170 and the
// type highlight at 171 + 149 = 320, so a change here has to be carried over there.
constexpr int kColumnTop = 30;
constexpr int kBankColumnRight = 170;
constexpr int kTypeColumnRight = 320;
constexpr int kFooterHeight = 52;

// With Shift, Ctrl or Alt held, handleKey declines the key, which leaves combinations such as
// Shift+Up to the text editor.
bool isPlain (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    return ! (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown());
}

// Indexed by bank number, in the order the column shows. The escapes are UTF-8 bytes, so the
// labels have to pass through String::fromUTF8.
const char* const kBankLabels[] = { "Factory \xc2\xb7 Mk I", "Factory \xc2\xb7 Mk II", "User", "Favourites" };
} // namespace

// The font set and the manager are kept as plain pointers, so both must outlive the browser.
Browser::Browser (Fonts& fontSet, PresetManager& manager)
    : fonts (&fontSet),
      presetManager (&manager),
      list (fontSet, manager),
      search (fontSet, "Search presets"),
      saveAsButton (fontSet, juce::String::fromUTF8 ("Save as\xe2\x80\xa6"), {}),
      initPatchButton (fontSet, "Init patch", {}),
      openFolderButton (fontSet, "Open user folder", {})
{
    addAndMakeVisible (viewport);
    // The browser keeps the keys: a viewport that wanted focus would take it on a click in
    // the list and spend Up and Down on scrolling once its scroll bar shows.
    viewport.setWantsKeyboardFocus (false);
    // The false keeps ownership here: the list is a member, and the viewport must not delete it.
    viewport.setViewedComponent (&list, false);
    viewport.setScrollBarsShown (true, false, false, false);
    viewport.setScrollBarThickness (kScrollBarThickness);
    viewport.getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, juce::Colour (kBarPalette.border).brighter (0.3f));

    addAndMakeVisible (search);
    addAndMakeVisible (saveAsButton);
    addAndMakeVisible (initPatchButton);
    addAndMakeVisible (openFolderButton);

    search.onTextChange = [this] { rebuildList(); };
    // Typing focus stays in the search field while the arrows audition, because the field offers
    // its keys to the same handler as keyPressed.
    search.onKey = [this] (const juce::KeyPress& key) { return handleKey (key); };
    list.onPick = [this] (int index, bool doubleClick) { pick (index, doubleClick); };
    list.onFavourite = [this] (int index) { toggleFavourite (index); };
    openFolderButton.onClick = [this] { openUserFolder(); };

    setWantsKeyboardFocus (true);
}

Browser::~Browser() = default;

std::vector<int> Browser::filteredPresets() const
{
    // Type 0 is the "All" row and passes an empty category; the others are shifted by one, so type
    // 3 reads category 2.
    const auto category = type == 0 ? juce::String() : getPresetCategories()[type - 1];
    return presetManager->getFilteredIndices (bank, category, search.getText().trim());
}

void Browser::rebuildList()
{
    list.setRows (filteredPresets());
    // setRows has already set the height from the row count, so only the width changes here. The
    // scroll bar's 6 pixels are left free even when it is hidden, which keeps the rows from
    // changing width as it comes and goes.
    list.setSize (viewport.getWidth() - kScrollBarThickness, list.getHeight());
}

// The rows stay as they are; the repaint is needed because the list works out its current-row mark
// from the manager while painting.
void Browser::auditionPreset (int index)
{
    presetManager->loadPreset (index);
    list.repaint();
}

// Gives a position within the filtered rows, not a preset index, and -1 when the filter leaves the
// current preset out.
int Browser::positionOfCurrent() const
{
    const auto& rows = list.rows;
    const auto found = std::find (rows.begin(), rows.end(), presetManager->currentIndex);
    return found == rows.end() ? -1 : static_cast<int> (found - rows.begin());
}

void Browser::scrollToCurrent()
{
    const int position = positionOfCurrent();
    if (position < 0)
    {
        viewport.setViewPosition (0, 0);
        return;
    }

    // Scrolls no further than needed to show the whole row. Row 10 spans 290 to 319, so a view 261
    // high at offset 0 moves to 58; a row already in full view moves nothing.
    const int top = kRowHeight * position;
    const int viewTop = viewport.getViewPositionY();
    const int viewHeight = viewport.getHeight();
    if (top < viewTop)
        viewport.setViewPosition (0, top);
    else if (top + kRowHeight > viewTop + viewHeight)
        viewport.setViewPosition (0, top + kRowHeight - viewHeight);
}

// Returns true when the key is used up. On false the search field passes it to its text editor.
bool Browser::handleKey (const juce::KeyPress& key)
{
    if (! isPlain (key))
        return false;

    const int code = key.getKeyCode();
    // Enter loads nothing here, since the arrows and clicks have already loaded the preset; both
    // keys just ask to close.
    if (code == juce::KeyPress::escapeKey || code == juce::KeyPress::returnKey)
    {
        if (onClose)
            onClose();
        return true;
    }

    if (code != juce::KeyPress::upKey && code != juce::KeyPress::downKey)
        return false;

    const int n = static_cast<int> (list.rows.size());
    // An empty list still uses up the arrows, so they do not reach the editor's caret.
    if (n == 0)
        return true;

    const bool up = code == juce::KeyPress::upKey;
    const int k = positionOfCurrent();
    // With five rows and the current preset filtered out, Up starts at 4 and Down at 0. Otherwise
    // the step stops at the ends: Down on row 4 stays there and loads that preset again.
    const int position = k < 0 ? (up ? n - 1 : 0) : std::clamp (k + (up ? -1 : 1), 0, n - 1);

    auditionPreset (list.rows[(size_t) position]);
    // Must follow the load, as it finds its row through the manager's currentIndex.
    scrollToCurrent();
    return true;
}

bool Browser::keyPressed (const juce::KeyPress& key)
{
    return handleKey (key);
}

void Browser::mouseUp (const juce::MouseEvent& e)
{
    const auto p = e.getPosition();
    // The heading has to be excluded before the division: integer division rounds towards zero, so
    // a click at y = 5 would give (5 - 30) / 29 = 0 and select the first row.
    if (e.mouseWasDraggedSinceMouseDown() || p.y < kColumnTop)
        return;

    const int row = (p.y - kColumnTop) / kRowHeight;
    if (p.x < kBankColumnRight)
    {
        if (row > 3)
            return;
        bank = row;
    }
    else if (p.x < kTypeColumnRight)
    {
        // The test is > and not >= because "All" takes row 0: eight categories fill rows 0 to 8.
        if (row > getPresetCategories().size())
            return;
        type = row;
    }
    else
    {
        return;
    }

    rebuildList();
    // The old scroll offset belonged to a different set of rows, so the new result starts at its
    // top.
    viewport.setViewPosition (0, 0);
    repaint();
}

// A double click reaches this twice: the first release loads the preset, the second loads it again
// and closes.
void Browser::pick (int index, bool doubleClick)
{
    presetManager->loadPreset (index);
    list.repaint();
    if (doubleClick && onClose)
        onClose();
}

void Browser::toggleFavourite (int index)
{
    auto& entries = presetManager->entries;
    if (index >= 0 && index < static_cast<int> (entries.size()))
    {
        auto& favourites = presetManager->favourites;
        // Favourites are held by the entry's key, not its index, and each toggle is saved at once.
        const auto key = entries[(size_t) index].getKey();
        if (favourites.contains (key))
            favourites.removeString (key);
        else
            favourites.add (key);
        presetManager->saveFavourites();
    }

    // Filtering again lets the rows follow the changed favourites, and the repaint refreshes the
    // bank counts.
    rebuildList();
    repaint();
}

void Browser::openUserFolder()
{
    const auto folder = getUserPresetFolder();
    folder.createDirectory();
    // The result of createDirectory is not used; this check covers both a folder that already
    // existed and one just made. If neither holds, nothing opens.
    if (folder.isDirectory())
        systemLauncher().openFolder (folder);
}

void Browser::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    const float footerTop = h - (float) kFooterHeight;

    g.setColour (juce::Colour (kBarPalette.popupFill));
    g.fillRoundedRectangle ({ 0.0f, 0.0f, w, h }, 8.0f);

    {
        // Clipping to the rounded outline keeps the footer's square lower corners inside the
        // popup's shape. The scope ends before the divider lines, which restores the clip.
        juce::Graphics::ScopedSaveState clipped (g);
        juce::Path outline;
        outline.addRoundedRectangle (0.0f, 0.0f, w, h, 8.0f);
        g.reduceClipRegion (outline);
        g.setColour (juce::Colour (kBarPalette.footerFill));
        g.fillRect (juce::Rectangle<float> (0.0f, footerTop, w, (float) kFooterHeight));
    }

    g.setColour (juce::Colour (kBarPalette.line));
    g.fillRect (juce::Rectangle<float> (0.0f, footerTop, w, 1.0f));
    g.fillRect (juce::Rectangle<float> ((float) kBankColumnRight, 0.0f, 1.0f, footerTop));
    g.fillRect (juce::Rectangle<float> ((float) kTypeColumnRight, 0.0f, 1.0f, footerTop));

    g.setFont (makeFont (fonts->faces[4], 10.0f, 0.14f));
    g.setColour (juce::Colour (kBarPalette.textDim));
    g.drawText ("BANK", juce::Rectangle<float> (14.0f, 11.0f, 142.0f, 13.0f), juce::Justification::centredLeft, false);
    g.drawText ("TYPE", juce::Rectangle<float> (184.0f, 11.0f, 122.0f, 13.0f), juce::Justification::centredLeft, false);

    const auto rowFont = makeFont (fonts->faces[0], 13.0f, 0.0f);
    const auto countFont = makeFont (fonts->faces[0], 11.0f, 0.0f);
    // Leaves the accent as the current colour, so the text colour has to be set after it is
    // called.
    const auto selectRow = [&] (float x, float y, float width)
    {
        g.setColour (juce::Colour (kBarPalette.rowHighlight));
        g.fillRect (juce::Rectangle<float> (x, y, width, (float) kRowHeight));
        g.setColour (accent);
        g.fillRect (juce::Rectangle<float> (x, y, 2.0f, (float) kRowHeight));
    };

    for (int i = 0; i < 4; ++i)
    {
        const auto y = (float) (kColumnTop + kRowHeight * i);
        const bool selected = i == bank;
        if (selected)
            selectRow (1.0f, y, 169.0f);

        g.setFont (rowFont);
        g.setColour (selected ? juce::Colours::white : juce::Colour (kBarPalette.textNormal));
        g.drawText (juce::String::fromUTF8 (kBankLabels[i]), juce::Rectangle<float> (14.0f, y, 122.0f, (float) kRowHeight),
                    juce::Justification::centredLeft, true);

        // Counts the whole bank, without type or search text, so the numbers do not shrink as the
        // user narrows the list. The manager is asked again on every paint.
        const auto count = presetManager->getFilteredIndices (i, {}, {}).size();
        g.setFont (countFont);
        g.setColour (juce::Colour (kBarPalette.textDim));
        g.drawText (juce::String ((int) count), juce::Rectangle<float> (1.0f, y, 155.0f, (float) kRowHeight),
                    juce::Justification::centredRight, false);
    }

    const auto categories = getPresetCategories();
    g.setFont (rowFont);
    for (int j = 0; j <= categories.size(); ++j)
    {
        const auto y = (float) (kColumnTop + kRowHeight * j);
        const bool selected = j == type;
        if (selected)
            selectRow (171.0f, y, 149.0f);

        g.setColour (selected ? juce::Colours::white : juce::Colour (kBarPalette.textNormal));
        g.drawText (j == 0 ? juce::String ("All") : categories[j - 1], juce::Rectangle<float> (184.0f, y, 102.0f, (float) kRowHeight),
                    juce::Justification::centredLeft, true);
    }

    g.setFont (makeFont (fonts->faces[3], 11.0f, 0.0f));
    g.setColour (juce::Colour (kBarPalette.textDim));
    g.drawText (juce::String::fromUTF8 ("\xe2\x86\x91 \xe2\x86\x93 to audition \xc2\xb7 Enter to load"),
                juce::Rectangle<float> (0.0f, footerTop, w - 12.0f, (float) kFooterHeight), juce::Justification::centredRight, false);

    // Drawn late so that it lies over the footer and the dividers. The half-pixel inset puts the
    // 1-pixel stroke on whole pixels.
    g.setColour (juce::Colour (kBarPalette.border));
    g.drawRoundedRectangle ({ 0.5f, 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f) }, 8.0f, 1.0f);
}

// The magnifier lies on top of the search field, a child component that would cover anything drawn
// in paint.
void Browser::paintOverChildren (juce::Graphics& g)
{
    static const auto magnifier = []
    {
        auto path = parseIconPath ("m10.5 10.5 3.5 3.5");
        path.addEllipse (2.5f, 2.5f, 9.0f, 9.0f);
        return path;
    }();

    const auto field = search.getBounds().toFloat();
    drawIcon (g, magnifier, { field.getX() + 9.0f, field.getY() + (field.getHeight() - 13.0f) / 2.0f, 13.0f, 13.0f },
              juce::Colour (kBarPalette.textDim), 16.0f);
}

void Browser::resized()
{
    const int w = getWidth();
    const int h = getHeight();

    search.setBounds (331, 11, w - 341, 28);
    // The magnifier spans 9 to 22 within the field, so an indent of 30 leaves 8 pixels before the
    // text.
    search.setIndents (30, 0);
    // The 99 is the 47 above the list plus the footer's 52.
    viewport.setBounds (321, 47, w - 322, h - 99);
    // Has to follow the viewport's bounds, from which it takes the list's width.
    rebuildList();

    int x = 12;
    for (auto* button : { &saveAsButton, &initPatchButton, &openFolderButton })
    {
        // Each button is as wide as its label needs, so its neighbour's x follows from it. At h -
        // 41 and 30 high, it has 11 pixels of footer above and below.
        const int width = button->preferredWidth();
        button->setBounds (x, h - 41, width, 30);
        x += width + 8;
    }
}
} // namespace zorvel::bar
