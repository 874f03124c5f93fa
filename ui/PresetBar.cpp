/*
 * Turns clicks on the bar and in its popups into calls on the preset manager, then shows the
 * manager's state again. The constructor wires each callback, and refresh() is the one place that
 * feeds the display. The timer calls it as well, so changes made elsewhere show up without a
 * notification. Opening a popup starts with closePopups(), which keeps at most one on screen;
 * openSaveDialog() leaves that step to its caller.
 */
#include "PresetBar.h"

#include "presets/PresetManager.h"

#include <cmath>

namespace zorvel
{
namespace
{
// Draws eight rays around a circle on a 16-unit grid. The ellipse starts at 5.8 and is 4.4 wide,
// so its centre is 5.8 + 2.2 = 8, the middle of the grid.
juce::Path aboutIcon()
{
    auto path = bar::parseIconPath ("M8 1.5v2M8 12.5v2M1.5 8h2M12.5 8h2M3.4 3.4l1.4 1.4M11.2 11.2l1.4 1.4M3.4 12.6l1.4-1.4M11.2 4.8l1.4-1.4");
    path.addEllipse (5.8f, 5.8f, 4.4f, 4.4f);
    return path;
}

juce::Path icon (const char* svgPathData) { return bar::parseIconPath (svgPathData); }
} // namespace

// The fonts member must stay declared ahead of the buttons and popups: they take *fonts while
// being built and keep a pointer to it.
PresetBar::PresetBar (PresetManager& manager)
    : presetManager (&manager),
      fonts (bar::Fonts::getShared()),
      presetsButton (*fonts, "Presets", icon ("M2 4h12M2 8h12M2 12h8")),
      prevButton (*fonts, "", icon ("M10 3 5 8l5 5")),
      nextButton (*fonts, "", icon ("m6 3 5 5-5 5")),
      saveButton (*fonts, "Save", icon ("M3 2h8l2 2v10H3zM5 2v4h6V2M5 14v-4h6v4")),
      initButton (*fonts, "Init", icon ("M3 8a5 5 0 1 0 1.5-3.5M3 2v3h3")),
      aboutButton (*fonts, "", aboutIcon()),
      lcd (*fonts),
      browser (*fonts, manager),
      saveDialog (*fonts, manager),
      aboutPanel (*fonts),
      shadower (juce::DropShadow (juce::Colour (0xCC000000u), 60, { 0, 24 }))
{
    for (auto* child : std::initializer_list<juce::Component*> { &presetsButton, &prevButton, &lcd, &nextButton,
                                                                 &saveButton, &initButton, &aboutButton })
        addAndMakeVisible (child);

    presetsButton.onClick = [this] { toggleBrowser(); };
    lcd.onClick = [this] { toggleBrowser(); };
    prevButton.onClick = [this] { stepPreset (-1); };
    nextButton.onClick = [this] { stepPreset (1); };
    saveButton.onClick = [this] { saveCurrent(); };
    initButton.onClick = [this]
    {
        closePopups();
        presetManager->loadInitPatch();
        refresh();
    };
    aboutButton.onClick = [this] { toggleAbout(); };

    browser.onClose = [this] { closePopups(); };
    // Close first, then open: the other way round, closePopups() would hide the new dialog.
    browser.saveAsButton.onClick = [this]
    {
        closePopups();
        openSaveDialog();
    };
    // Unlike the bar's Init button, this one leaves the browser open, so the browser needs a
    // repaint of its own.
    browser.initPatchButton.onClick = [this]
    {
        presetManager->loadInitPatch();
        refresh();
        browser.repaint();
    };
    saveDialog.onDone = [this] { closePopups(); };
    aboutPanel.onClose = [this] { closePopups(); };
    dismiss.onClick = [this] { closePopups(); };

    // mkII is still false here, so with no preset loaded this picks Mark I's bank, or the user
    // bank if that is empty.
    browser.bank = startingBank();

    startTimer (100);
    refresh();
}

PresetBar::~PresetBar()
{
    stopTimer();
}

// Prefers the loaded preset's bank, then the factory bank of the current model, and the user bank
// when that factory bank has no presets.
int PresetBar::startingBank() const
{
    if (presetManager->currentIndex >= 0)
        return presetManager->currentBank;

    const int model = static_cast<int> (mkII ? PresetBank::MarkII : PresetBank::MarkI);
    return presetManager->countInBank (model) == 0 ? static_cast<int> (PresetBank::User) : model;
}

// Hands the new accent to each part that keeps a copy. The display gets it through refresh(), and
// the browser's bank is chosen again only when the browser is next opened.
void PresetBar::setModel (bool isMkII)
{
    mkII = isMkII;
    accent = juce::Colour (isMkII ? bar::kBarPalette.accentMkII : bar::kBarPalette.accentMkI);

    presetsButton.accent = accent;
    presetsButton.repaint();

    browser.accent = accent;
    browser.list.accent = accent;
    browser.list.repaint();
    browser.search.setColour (juce::TextEditor::highlightColourId, accent.withAlpha ((juce::uint8) 0x59));
    browser.repaint();

    saveDialog.accent = accent;
    saveDialog.saveButton.accent = accent;
    saveDialog.saveButton.repaint();
    saveDialog.repaint();

    aboutPanel.accent = accent;
    aboutPanel.repaint();

    refresh();
}

bool PresetBar::isModified() const
{
    const auto values = presetManager->getParameterValues();
    const auto& baseline = presetManager->baseline;
    // A different count is reported as modified, which also keeps the index below within both
    // lists.
    if (values.size() != baseline.size())
        return true;

    // The tolerance hides rounding noise: 0.5 against 0.5000005 counts as equal, 0.5 against 0.501
    // as a change.
    for (size_t i = 0; i < values.size(); ++i)
        if (std::abs (values[i] - baseline[i]) > 1e-6f)
            return true;
    return false;
}

// Runs ten times a second from the timer besides the direct calls, so work added here should stay
// light. With no preset loaded the bank label is empty.
void PresetBar::refresh()
{
    juce::String bankLabel;
    if (presetManager->currentIndex >= 0)
    {
        switch (static_cast<PresetBank> (presetManager->currentBank))
        {
            // The two escaped bytes are the UTF-8 form of a middle dot, hence fromUTF8.
            case PresetBank::MarkI:  bankLabel = juce::String::fromUTF8 ("FACTORY \xc2\xb7 MK I"); break;
            case PresetBank::MarkII: bankLabel = juce::String::fromUTF8 ("FACTORY \xc2\xb7 MK II"); break;
            default:                 bankLabel = "USER"; break;
        }
    }

    lcd.setState (presetManager->currentCategory, presetManager->currentName, isModified(), bankLabel, accent);

    // The button is lit while the browser is open. Comparing first avoids a repaint on every timer
    // tick.
    if (browser.isVisible() != presetsButton.primary)
    {
        presetsButton.primary = browser.isVisible();
        presetsButton.repaint();
    }
}

void PresetBar::stepPreset (int delta)
{
    closePopups();

    // Stepping follows the rows the browser's filter lets through, not the whole preset list.
    const auto rows = browser.filteredPresets();
    if (rows.empty())
        return;

    const int n = static_cast<int> (rows.size());
    const auto found = std::find (rows.begin(), rows.end(), presetManager->currentIndex);
    int position;
    // C++ keeps the sign in a remainder, so n is added before the second one. With n = 5, stepping
    // back from row 0 gives (-1 + 5) % 5 = 4, and forward from row 4 gives 0.
    if (found != rows.end())
        position = ((static_cast<int> (found - rows.begin()) + delta) % n + n) % n;
    else
        position = delta <= 0 ? n - 1 : 0;

    presetManager->loadPreset (rows[(size_t) position]);
    refresh();
}

// The overlay is raised before the popup, so it covers the rest of the editor yet stays beneath
// the popup. Neither call takes the keyboard focus.
void PresetBar::showPopup (juce::Component& popup)
{
    dismiss.setVisible (true);
    dismiss.toFront (false);
    popup.setVisible (true);
    popup.toFront (false);
}

void PresetBar::toggleBrowser()
{
    // Must be read before closePopups(), which hides the browser and would make every click look
    // like an opening one.
    const bool wasOpen = browser.isVisible();
    closePopups();
    if (wasOpen)
        return;

    browser.bank = startingBank();
    // The browser has to be showing before its search box can take the focus. The rescan comes
    // ahead of rebuilding the list, and scrolling needs the finished list.
    showPopup (browser);
    presetManager->rescan();
    browser.rebuildList();
    browser.scrollToCurrent();
    browser.search.grabKeyboardFocus();
    refresh();
}

void PresetBar::openSaveDialog()
{
    showPopup (saveDialog);
    saveDialog.open (presetManager->currentName, presetManager->currentCategory);
}

void PresetBar::closePopups()
{
    browser.setVisible (false);
    saveDialog.setVisible (false);
    aboutPanel.setVisible (false);
    dismiss.setVisible (false);
    refresh();
}

// Saves straight away only when the loaded preset is in the user bank; a factory preset or none at
// all leads to the save dialog.
void PresetBar::saveCurrent()
{
    closePopups();

    const int current = presetManager->currentIndex;
    const auto& entries = presetManager->entries;
    // The index can be negative when nothing is loaded, so both bounds are checked before it is
    // used on entries.
    if (current >= 0 && current < static_cast<int> (entries.size()) && entries[(size_t) current].bank == static_cast<int> (PresetBank::User))
    {
        juce::String ignoredError;
        presetManager->saveUserPreset (presetManager->currentName, presetManager->currentCategory, true, ignoredError);
        refresh();
        return;
    }

    openSaveDialog();
}

void PresetBar::toggleAbout()
{
    const bool wasOpen = aboutPanel.isVisible();
    closePopups();
    if (! wasOpen)
        showPopup (aboutPanel);
}

void PresetBar::timerCallback()
{
    refresh();
}

void PresetBar::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();

    g.setGradientFill (juce::ColourGradient (juce::Colour (bar::kBarPalette.barTop), 0.0f, 0.0f,
                                             juce::Colour (bar::kBarPalette.barBottom), 0.0f, (float) h, false));
    g.fillAll();

    if (w > 0)
    {
        g.setColour (juce::Colour (0x0DFFFFFFu));
        g.fillRect (0, 0, w, 1);
        g.setColour (juce::Colour (0xFF000000u));
        g.fillRect (0, h - 1, w, 1);
    }

    const auto& logo = fonts->logo;
    if (! logo.isEmpty())
    {
        const auto outline = logo.getBounds();
        // Scales the logo to a height of 20 and keeps its proportions: an outline of 60 by 30
        // becomes 40 wide. The name is then placed from that width.
        const float logoWidth = 20.0f * outline.getWidth() / outline.getHeight();
        const auto bright = juce::Colour (bar::kBarPalette.textBright);
        g.setColour (bright);
        g.fillPath (logo, logo.getTransformToScaleToFit ({ 12.0f, 14.0f, logoWidth, 20.0f }, true));
        g.setFont (bar::makeFont (fonts->faces[2], 13.0f, 0.05f));
        g.drawText ("JQ-04", juce::Rectangle<float> (logoWidth + 20.0f, 9.0f, 70.0f, 30.0f), juce::Justification::centredLeft, false);
    }

    g.setColour (juce::Colour (bar::kBarPalette.line));
    // The separators lie in the gaps of resized(): 98 is left of the Presets button at 113, and
    // 699 falls between next, ending at 687, and Save at 712.
    g.fillRect (98, 9, 1, 30);
    g.fillRect (699, 9, 1, 30);
}

// Positions are fixed and ignore the bar's width. Neighbours within a group are 8 pixels apart:
// Presets ends at 113 + 110 = 223 and previous starts at 231.
void PresetBar::resized()
{
    presetsButton.setBounds (113, 9, 110, 30);
    prevButton.setBounds (231, 9, 30, 30);
    lcd.setBounds (269, 9, 380, 31);
    nextButton.setBounds (657, 9, 30, 30);
    saveButton.setBounds (712, 9, 83, 30);
    initButton.setBounds (803, 9, 74, 30);
    aboutButton.setBounds (1272, 9, 30, 30);
}
} // namespace zorvel
