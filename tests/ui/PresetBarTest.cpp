// The preset bar and its browser, driven like a user would, against a real preset manager
// with user preset files in the test's private HOME.
#include <gtest/gtest.h>

#include "PluginProcessor.h"
#include "PresetBar.h"
#include "ControlTestSupport.h"
#include "PngFile.h"
#include "bar/SystemLauncher.h"
#include "presets/PresetManager.h"

#include <algorithm>

using namespace zorvel;

namespace
{
/** The bar and its popups placed as the editor places them. */
class PresetBarTest : public testing::Test
{
protected:
    // The processor owns the preset manager that the bar refers to, so it is declared first and
    // destroyed last, after the bar and the window.
    ZORVELJQ04Processor processor;
    PresetManager& presets = processor.presetManager;
    juce::Component window;
    std::unique_ptr<PresetBar> bar;

    void SetUp() override
    {
        // Starts each test from an empty user folder, so that exactly the three presets saved
        // below exist. This deletes real files, which is why the tests need a HOME of their own.
        getUserPresetFolder().deleteRecursively();
        juce::String ignored;
        for (const char* name : { "alpha pad", "Beta Lead", "gamma bass" })
            ASSERT_TRUE (presets.saveUserPreset (name, name[0] == 'g' ? "Bass" : "Pad", false, ignored));
        // Leaves no preset current, so currentIndex is -1. Several tests start from that state,
        // for example to prove that a click on a star loads nothing.
        presets.loadInitPatch();

        bar = std::make_unique<PresetBar> (presets);
        window.setSize (1314, 610);
        // The search for a component under a point skips invisible ones, so pressAt would find
        // nothing in a hidden window.
        window.setVisible (true);
        window.addAndMakeVisible (*bar);
        // Later children lie in front: the overlay covers the bar, and the popups cover the
        // overlay. They are added hidden, since opening them is the bar's job.
        for (auto* popup : std::initializer_list<juce::Component*> { &bar->dismiss, &bar->browser, &bar->saveDialog, &bar->aboutPanel })
            window.addChildComponent (popup);
        bar->setModel (false);
        bar->setBounds (0, 0, 1314, 48);
        // The overlay spans the whole window, including the bar, so that it also catches presses
        // on the bar's buttons while a popup is open.
        bar->dismiss.setBounds (0, 0, 1314, 610);
        bar->browser.setBounds (112, 44, 760, 312);
        bar->saveDialog.setBounds (269, 44, 380, 232);
        bar->aboutPanel.setBounds (1002, 44, 300, 186);
    }

    // Detaches the bar and its popups while they all still exist, before the members are
    // destroyed.
    void TearDown() override { window.removeAllChildren(); }

    bar::Browser& browser() { return bar->browser; }
    bar::PresetList& list() { return bar->browser.list; }

    void openBrowserOn (PresetBank bank)
    {
        // Toggling an open browser would close it, so this also serves to change the bank of a
        // browser that is already open.
        if (! browser().isVisible())
            bar->toggleBrowser();
        // Bank rows start at y 30 and are 29 pixels high. For the bank numbered 2 the click lands
        // at 30 + 58 + 10 = 98, inside its row.
        clickBrowser (60, 30 + 29 * static_cast<int> (bank) + 10);
    }

    void clickBrowser (int x, int y) { browser().mouseUp (uitest::mouseEventAt (browser(), juce::Point<float> ((float) x, (float) y))); }

    void clickRow (int position, int clicks = 1, float x = 50.0f)
    {
        // Aims at the middle of a 29-pixel row, so position 2 gives y = 72. The default x of 50
        // stays clear of the star, which would toggle a favourite instead.
        list().mouseUp (uitest::mouseEventAt (list(), { x, (float) (29 * position + 14) }, clicks));
    }

    // Passes the key straight to the browser without needing keyboard focus. The result tells
    // whether the browser used the key.
    bool key (int code, juce::ModifierKeys mods = {}) { return browser().handleKey (juce::KeyPress (code, mods, 0)); }

    /** Sends a press to whatever component lies under the point, as a real click would. */
    juce::Component* pressAt (juce::Point<int> p)
    {
        auto* target = window.getComponentAt (p);
        // The target can be null when nothing lies under the point. It is returned after the
        // press, so callers can check both who received it and what it did.
        if (target != nullptr)
            target->mouseDown (uitest::mouseEventAt (*target, target->getLocalPoint (&window, p).toFloat()));
        return target;
    }

    // Gives an index into the manager's entries, as loadPreset takes it, and not a position in the
    // filtered list. It is -1 when the name is missing.
    int rowOf (const juce::String& name)
    {
        for (size_t i = 0; i < presets.entries.size(); ++i)
            if (presets.entries[i].name == name)
                return (int) i;
        return -1;
    }

    juce::String currentName() { return presets.currentName; }
};
} // namespace

TEST_F (PresetBarTest, BankAndTypeClicksSelectRebuildAndScrollAndOtherRegionsDoNothing)
{
    bar->toggleBrowser();
    uitest::typeInto (browser().search, "a");

    clickBrowser (60, 30 + 29 * 2 + 5); // User
    EXPECT_EQ (browser().bank, static_cast<int> (PresetBank::User));
    // Changing the bank rebuilds the list but keeps the search text, and the list starts again at
    // its top.
    EXPECT_EQ (browser().search.getText(), "a");
    EXPECT_EQ (browser().viewport.getViewPositionY(), 0);

    clickBrowser (200, 30 + 29 * 1 + 5);
    EXPECT_EQ (browser().type, 1);
    EXPECT_EQ (list().rows, browser().filteredPresets());

    // Points just outside the clickable rows: 29 is one pixel above the first row, 146 = 30 + 4 *
    // 29 lies just past four bank rows, 233 = 30 + 7 * 29 just past seven type rows, and x 320 is
    // to the right of both columns.
    for (const auto p : { juce::Point<int> (60, 29), { 60, 146 }, { 200, 233 }, { 320, 100 } })
        clickBrowser (p.x, p.y);
    EXPECT_EQ (browser().bank, static_cast<int> (PresetBank::User));
    EXPECT_EQ (browser().type, 1);
}

TEST_F (PresetBarTest, SearchIsTrimmedAndCountsIgnoreTypeAndSearch)
{
    openBrowserOn (PresetBank::User);
    uitest::typeInto (browser().search, "beta");
    const auto plain = list().rows;
    uitest::typeInto (browser().search, "  beta  ");
    EXPECT_EQ (list().rows, plain);
    EXPECT_EQ (plain.size(), 1u);

    // Empty type and search strings mean no filter, so this counts the whole bank although the
    // search box still holds text.
    const auto userCount = presets.getFilteredIndices ((int) PresetBank::User, {}, {}).size();
    EXPECT_EQ (userCount, 3u);
    EXPECT_EQ (presets.countInBank ((int) PresetBank::User), 3);
}

TEST_F (PresetBarTest, ArrowsAuditionWithinTheListWithoutWrapping)
{
    openBrowserOn (PresetBank::User);
    // The rows hold indices into the manager's entries, which is why they can be compared with
    // currentIndex directly.
    const auto rows = list().rows;
    ASSERT_EQ (rows.size(), 3u);

    // No current preset in the list: Down loads the first row, Up the last.
    EXPECT_TRUE (key (juce::KeyPress::downKey));
    EXPECT_EQ (presets.currentIndex, rows[0]);
    presets.loadInitPatch();
    EXPECT_TRUE (key (juce::KeyPress::upKey));
    EXPECT_EQ (presets.currentIndex, rows[2]);

    EXPECT_TRUE (key (juce::KeyPress::downKey)); // at the end: the same row again
    EXPECT_EQ (presets.currentIndex, rows[2]);
    // Three presses for two steps: from the last row to the middle, to the first, and then the
    // first again, since the list does not wrap.
    EXPECT_TRUE (key (juce::KeyPress::upKey));
    EXPECT_TRUE (key (juce::KeyPress::upKey));
    EXPECT_TRUE (key (juce::KeyPress::upKey));
    EXPECT_EQ (presets.currentIndex, rows[0]);

    // A false result leaves the key to others, so Shift with an arrow is not taken as a step.
    EXPECT_FALSE (key (juce::KeyPress::downKey, juce::ModifierKeys::shiftModifier));
    EXPECT_TRUE (browser().isVisible());
}

TEST_F (PresetBarTest, EnterAndEscapeCloseOnlyWithoutModifiers)
{
    for (const int code : { (int) juce::KeyPress::returnKey, (int) juce::KeyPress::escapeKey })
    {
        // Each round begins with a closed browser, because the plain key at the end of the
        // previous round closed it.
        bar->toggleBrowser();
        for (const auto mods : { juce::ModifierKeys::shiftModifier, juce::ModifierKeys::ctrlModifier, juce::ModifierKeys::altModifier })
            EXPECT_FALSE (key (code, mods));
        EXPECT_TRUE (browser().isVisible());
        EXPECT_TRUE (key (code));
        EXPECT_FALSE (browser().isVisible());
        // The overlay must go together with the browser, or it would swallow the next press on the
        // bar.
        EXPECT_FALSE (bar->dismiss.isVisible());
    }
}

TEST_F (PresetBarTest, SingleClickAuditionsAndDoubleClickLoadsAndCloses)
{
    openBrowserOn (PresetBank::User);
    clickRow (1);
    EXPECT_EQ (presets.currentIndex, list().rows[1]);
    EXPECT_TRUE (browser().isVisible());

    // A click count of 2 stands for the second release of a double click; this one event both
    // loads the row and closes the browser.
    clickRow (2, 2);
    EXPECT_EQ (presets.currentIndex, list().rows[2]);
    EXPECT_FALSE (browser().isVisible());
}

TEST_F (PresetBarTest, TheStarTogglesFavouritesAndNeverLoads)
{
    openBrowserOn (PresetBank::User);
    // Keeps the entry's index, because the list is empty by the time the preset's key is checked
    // again at the end.
    const int row = list().rows[0];
    const auto star = list().starCentre (0);

    // Eight pixels to the side of the centre still count as the star, so its click area is wider
    // than a single point.
    list().mouseUp (uitest::mouseEventAt (list(), star.translated (8.0f, 0.0f)));
    EXPECT_TRUE (presets.favourites.contains (presets.entries[(size_t) row].getKey()));
    EXPECT_EQ (presets.currentIndex, -1);

    openBrowserOn (PresetBank::Favourites);
    ASSERT_EQ (list().rows.size(), 1u);
    list().mouseUp (uitest::mouseEventAt (list(), list().starCentre (0)));
    // In the Favourites bank, clearing the star takes the row away at once, without a new click on
    // the bank.
    EXPECT_TRUE (list().rows.empty());
    EXPECT_FALSE (presets.favourites.contains (presets.entries[(size_t) row].getKey()));
    EXPECT_EQ (presets.getFilteredIndices ((int) PresetBank::Favourites, {}, {}).size(), 0u);
}

TEST_F (PresetBarTest, PreviousAndNextStepThroughTheFilterWithWrappingWhileClosed)
{
    openBrowserOn (PresetBank::User);
    const auto rows = list().rows;
    // Closing the browser keeps its filter, and the steps below still walk through the three user
    // presets alone.
    bar->closePopups();
    presets.loadInitPatch();

    bar->stepPreset (1);
    EXPECT_EQ (presets.currentIndex, rows[0]);
    bar->stepPreset (-1);
    // One step back from the first row wraps to the last, unlike the arrow keys in the open
    // browser.
    EXPECT_EQ (presets.currentIndex, rows[2]);
    bar->stepPreset (1);
    EXPECT_EQ (presets.currentIndex, rows[0]);
    EXPECT_FALSE (browser().isVisible());
}

TEST_F (PresetBarTest, SaveOverwritesAUserPresetAndOpensTheDialogOtherwise)
{
    presets.loadPreset (rowOf ("Beta Lead"));
    const auto file = getUserPresetFolder().getChildFile ("Beta Lead.jq04preset");
    // Sets the file's date back to 1 January 2000 (JUCE counts months from 0), so that a rewrite
    // shows up whatever the resolution of the file system's clock.
    file.setLastModificationTime (juce::Time (2000, 0, 1, 0, 0));
    processor.apvts.getParameter ("cutoff")->setValueNotifyingHost (0.123f);

    bar->saveButton.onClick();
    EXPECT_FALSE (bar->saveDialog.isVisible());
    EXPECT_GT (file.getLastModificationTime().getYear(), 2000);
    // The modified mark is worked out on refresh. It must be off now, as the changed cutoff has
    // become the stored value.
    bar->refresh();
    EXPECT_FALSE (bar->lcd.modified);

    presets.loadInitPatch();
    bar->saveButton.onClick();
    EXPECT_TRUE (bar->saveDialog.isVisible());
    EXPECT_TRUE (bar->dismiss.isVisible());
    // Closes the dialog so that the next check proves it was opened again and not just left open.
    bar->closePopups();

    presets.loadPreset (0); // a factory preset
    bar->saveButton.onClick();
    EXPECT_TRUE (bar->saveDialog.isVisible());
}

TEST_F (PresetBarTest, TheModifiedMarkAppearsJustAboveOneMillionth)
{
    presets.loadPreset (rowOf ("alpha pad"));
    auto* cutoff = processor.apvts.getParameter ("cutoff");
    const float stored = cutoff->getValue();

    // Floats below 1 are spaced at most about 6e-8 apart, so offsets of 0.9e-6 and 1.5e-6 survive
    // the addition and fall on either side of the limit.
    cutoff->setValueNotifyingHost (stored + 0.9e-6f);
    bar->refresh();
    EXPECT_FALSE (bar->lcd.modified);

    cutoff->setValueNotifyingHost (stored + 1.5e-6f);
    bar->refresh();
    EXPECT_TRUE (bar->lcd.modified);

    // Going back to the stored value clears the mark, so it reflects a comparison and not merely
    // that something was touched.
    cutoff->setValueNotifyingHost (stored);
    bar->refresh();
    EXPECT_FALSE (bar->lcd.modified);
    EXPECT_EQ (bar->lcd.bankLabel, "USER");

    presets.loadInitPatch();
    bar->refresh();
    EXPECT_TRUE (bar->lcd.bankLabel.isEmpty());
}

TEST_F (PresetBarTest, TheOverlaySwallowsAPressOutsideThePopup)
{
    bar->toggleBrowser();
    const int before = presets.currentIndex;

    // The Init and next buttons lie outside the browser: the press closes it and does nothing else.
    EXPECT_EQ (pressAt ({ 820, 20 }), &bar->dismiss);
    // The press was at y 20, above the browser's top edge at 44 but under the overlay, so the
    // overlay received it instead of the button below.
    EXPECT_FALSE (browser().isVisible());
    EXPECT_FALSE (bar->dismiss.isVisible());
    EXPECT_EQ (presets.currentIndex, before);

    bar->aboutButton.onClick();
    EXPECT_TRUE (bar->aboutPanel.isVisible());
    EXPECT_EQ (pressAt ({ 1287, 20 }), &bar->dismiss); // the about button itself
    EXPECT_FALSE (bar->aboutPanel.isVisible());
}

TEST_F (PresetBarTest, TheModelRecoloursEverything)
{
    bar->setModel (true);
    const auto accent = juce::Colour (bar::kBarPalette.accentMkII);

    EXPECT_EQ (bar->presetsButton.accent, accent);
    EXPECT_EQ (browser().accent, accent);
    EXPECT_EQ (list().accent, accent);
    // The highlight is the accent at alpha 0x59, which is 89 of 255 or about 35 percent. The cast
    // selects the 8-bit overload of withAlpha rather than the one that takes a fraction.
    EXPECT_EQ (browser().search.findColour (juce::TextEditor::highlightColourId), accent.withAlpha ((juce::uint8) 0x59));
    EXPECT_EQ (bar->saveDialog.accent, accent);
    EXPECT_EQ (bar->saveDialog.saveButton.accent, accent);
    EXPECT_EQ (bar->aboutPanel.accent, accent);
    EXPECT_EQ (bar->lcd.accent, accent);

    bar->toggleBrowser();
    EXPECT_TRUE (bar->presetsButton.primary);
}

TEST_F (PresetBarTest, OpenUserFolderCreatesItAndGoesThroughTheLauncher)
{
    juce::File opened;
    auto previous = bar::systemLauncher().openFolder;
    // Replaces the shared launcher's function with one that records the folder, so no file manager
    // starts. It holds a reference to a local variable, so the old function must be put back
    // before the test ends.
    bar::systemLauncher().openFolder = [&] (const juce::File& f) { opened = f; };

    // With the folder gone, the check below can pass only if the button creates it.
    getUserPresetFolder().deleteRecursively();
    browser().openFolderButton.onClick();
    EXPECT_TRUE (getUserPresetFolder().isDirectory());
    EXPECT_EQ (opened, getUserPresetFolder());

    bar::systemLauncher().openFolder = previous;
}

TEST_F (PresetBarTest, RendersTheBarAndTheOpenBrowserToImages)
{
    presets.loadPreset (rowOf ("Beta Lead"));
    bar->toggleBrowser();
    list().hoverRow = 1;

    const auto out = juce::File (JQ04_TEST_OUTPUT_DIR);
    for (const auto& [name, component] : { std::pair<const char*, juce::Component*> { "preset-bar.png", bar.get() },
                                           std::pair<const char*, juce::Component*> { "preset-browser.png", &browser() } })
    {
        EXPECT_TRUE (jq04test::writePng (uitest::render (*component), out.getChildFile (name)));
    }

    // What the pictures show: the loaded preset in the display, and nowhere else in the bar...
    const auto withBeta = uitest::render (*bar);
    presets.loadPreset (rowOf ("alpha pad"));
    bar->refresh();
    // Counts the changed pixels inside and outside the display's area. Any change outside would
    // mean that loading a preset repaints other parts of the bar differently.
    const auto preset = uitest::changesBetween (withBeta, uitest::render (*bar), bar->lcd.getBounds());
    EXPECT_GT (preset.inside, 100);
    EXPECT_EQ (preset.outside, 0);

    // ... and the row under the mouse, highlighted alone.
    const auto hovered = uitest::render (browser());
    // Both browser pictures are taken after the last preset load, so the hovered row is the one
    // thing that differs between them.
    list().hoverRow = -1;
    // The rectangle of row 1 in the list's coordinates, converted to the browser's, because the
    // list is nested inside it and the pictures show the whole browser.
    const auto row = browser().getLocalArea (&list(), juce::Rectangle<int> (0, bar::PresetList::kRowHeight, list().getWidth(),
                                                                            bar::PresetList::kRowHeight));
    const auto hover = uitest::changesBetween (hovered, uitest::render (browser()), row);
    // More than half of the row's pixels must change, which a thin outline or a small marker would
    // not achieve.
    EXPECT_GT (hover.inside, row.getWidth() * row.getHeight() / 2);
    EXPECT_EQ (hover.outside, 0);
}
