// The preset bar's shared look and its three simple parts: display, about panel, save dialog.
#include <gtest/gtest.h>

#include "PluginProcessor.h"
#include "ControlTestSupport.h"
#include "bar/AboutPanel.h"
#include "bar/BarButton.h"
#include "bar/Lcd.h"
#include "bar/SaveDialog.h"
#include "bar/SystemLauncher.h"

using namespace zorvel::bar;
using uitest::RepaintCounter;

namespace
{
class BarKitTest : public testing::Test
{
protected:
    // Each test holds the shared set through this pointer, so a test that wants the last holder
    // gone must reset it too.
    std::shared_ptr<Fonts> fonts = Fonts::getShared();

    // The sum of the three colour channels, 0 to 765, with alpha left out. It only serves to order
    // shades of the same face.
    static int brightnessAt (const juce::Image& image, int x, int y)
    {
        const auto p = image.getPixelAt (x, y);
        return p.getRed() + p.getGreen() + p.getBlue();
    }

    // The leftmost column in which any pixel differs from the button's face fill.
    static int firstInkColumn (const juce::Image& image, juce::Colour background, int fromX, int toX)
    {
        // The strip leaves out the top and bottom 4 rows, so the button's horizontal edges do not
        // count as ink. The tolerance of 24 per channel passes over faint antialiasing.
        for (int x = fromX; x < toX; ++x)
            if (uitest::anyPixelDiffers (image, { x, 4, 1, image.getHeight() - 8 }, background, 24))
                return x;
        // No ink at all gives -1, which is far enough from the expected columns to fail the
        // centring checks.
        return -1;
    }
};
} // namespace

TEST_F (BarKitTest, OneLiveFontSetIsSharedAndRebuiltAfterTheLastHolder)
{
    auto second = Fonts::getShared();
    EXPECT_EQ (fonts.get(), second.get());

    std::weak_ptr<Fonts> watch = fonts;
    // Both strong holders have to go before the weak pointer can expire. If getShared() kept a
    // strong reference of its own, the set would outlive them and the check below would fail.
    fonts.reset();
    second.reset();
    EXPECT_TRUE (watch.expired());

    auto fresh = Fonts::getShared();
    // The new set is compared with null and not with the old address, since the allocator may hand
    // out the same address again.
    EXPECT_NE (fresh, nullptr);
}

TEST_F (BarKitTest, EveryFaceLoadsAndTheLogoHasAnOutline)
{
    for (size_t i = 0; i < fonts->faces.size(); ++i)
        EXPECT_NE (fonts->faces[i], nullptr) << "face " << i;
    EXPECT_FALSE (fonts->logo.isEmpty());
}

TEST_F (BarKitTest, ANullFaceGivesTheDefaultSansSerifAndTheWidgetsStillDraw)
{
    const auto font = makeFont (nullptr, 11.0f, 0.06f);
    EXPECT_EQ (font.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
    EXPECT_NEAR (font.getHeightInPoints(), 11.0f, 1.0e-3f);
    // The spacing reaches the font divided by 1.2, so 0.06 becomes a kerning factor of 0.05.
    EXPECT_FLOAT_EQ (font.getExtraKerningFactor(), 0.06f / 1.2f);

    // A set whose faces all failed to load: the button's label and the dialog's texts still
    // come out, in the fallback font.
    Fonts broken;
    // Only this local set loses its faces; the shared one the fixture holds stays as it is for the
    // other tests.
    broken.faces.fill (nullptr);

    BarButton button (broken, "Save", {});
    button.setBounds (0, 0, 110, 30);
    // 30 is the width of a button with neither icon nor label, so anything above it shows that the
    // label was measured in the fallback font.
    EXPECT_GT (button.preferredWidth(), 30);
    const auto buttonImage = uitest::render (button);
    EXPECT_TRUE (uitest::anyPixelDiffers (buttonImage, { 30, 8, 50, 14 }, juce::Colour (kBarPalette.buttonFill), 40));

    ZORVELJQ04Processor processor;
    SaveDialog dialog (broken, processor.presetManager);
    dialog.setBounds (0, 0, 380, 232);
    dialog.open ("", "");
    // Saving with a blank name writes no file but sets the dialog's message, which gives the
    // picture below some text to show.
    dialog.save();
    const auto dialogImage = uitest::render (dialog);
    EXPECT_TRUE (uitest::anyPixelDiffers (dialogImage, { 14, 164, 200, 16 }, juce::Colour (kBarPalette.popupFill), 40));
}

TEST_F (BarKitTest, TheFacesHoldEveryCharacterTheBarDraws)
{
    // Byte escapes keep the string independent of the source file's encoding. They need fromUTF8,
    // because JUCE's plain constructor from a char pointer expects ASCII.
    const juce::String characters = juce::String::fromUTF8 ("\xc2\xb7\xe2\x80\xa6\xe2\x86\x91\xe2\x86\x93\xe2\x86\xb5");
    for (size_t i = 0; i < fonts->faces.size(); ++i)
        for (auto c : characters)
        {
            juce::Array<int> glyphs;
            juce::Array<float> offsets;
            fonts->faces[i]->getGlyphPositions (juce::String::charToString (c), glyphs, offsets);
            // One character has to map to one glyph. The assertion ends the test before an empty
            // list is indexed.
            ASSERT_EQ (glyphs.size(), 1);
            // Glyph index 0 is the font's missing-glyph entry, so a character is covered only when
            // its index is above 0.
            EXPECT_GT (glyphs[0], 0) << "face " << i << " lacks U+" << juce::String::toHexString ((int) c);
        }
}

TEST_F (BarKitTest, PreferredWidthCountsMarginsIconAndLabel)
{
    const auto icon = parseIconPath ("M2 2h12v12H2z");
    BarButton iconOnly (*fonts, "", icon), bare (*fonts, "", {}), labelled (*fonts, "save", {}), both (*fonts, "save", icon);

    // With no label the width is 30, whether or not there is an icon.
    EXPECT_EQ (iconOnly.preferredWidth(), 30);
    EXPECT_EQ (bare.preferredWidth(), 30);

    // The text is measured in capitals because the button stores its label that way; measuring
    // "save" would give another width.
    const auto width = makeFont (fonts->faces[1], 11.0f, 0.06f).getStringWidthFloat ("SAVE");
    EXPECT_EQ (labelled.preferredWidth(), juce::roundToInt (24.0f + width + 2.0f));
    // An icon adds 21 to the labelled width, and the sum is rounded once at the end. A text 30.4
    // wide gives 56.4, so 56, and with the icon 77.4, so 77.
    EXPECT_EQ (both.preferredWidth(), juce::roundToInt (21.0f + 24.0f + width + 2.0f));
    EXPECT_EQ (labelled.label, "SAVE");

    labelled.setLabel ("Overwrite");
    EXPECT_EQ (labelled.label, "OVERWRITE");
}

TEST_F (BarKitTest, ButtonFillBrightensForHoverMoreForPressAndPrimaryOutlinesInTheAccent)
{
    BarButton button (*fonts, "Save", {});
    button.setBounds (0, 0, 110, 30);

    // Calls paintButton directly, so hover and press are plain arguments and no mouse is needed.
    // Each state gets a cleared image, which keeps one state's pixels from blending into the next.
    auto fillAt = [&] (bool over, bool down)
    {
        juce::Image image (juce::Image::ARGB, 110, 30, true);
        juce::Graphics g (image);
        button.paintButton (g, over, down);
        // Pixel (4, 4) is inside the outline and well left of the centred label, so it shows the
        // bare face fill.
        return brightnessAt (image, 4, 4);
    };

    const int normal = fillAt (false, false), over = fillAt (true, false), down = fillAt (false, true), both = fillAt (true, true);
    EXPECT_LT (normal, over);
    EXPECT_LT (over, down);
    // A press wins over a hover: the two together look the same as the press alone, with no
    // further brightening.
    EXPECT_EQ (both, down);

    button.primary = true;
    button.accent = juce::Colour (kBarPalette.accentMkII);
    juce::Image image (juce::Image::ARGB, 110, 30, true);
    juce::Graphics g (image);
    button.paintButton (g, false, false);
    // The middle of the top row lies on the outline, where the accent shows up as more green than
    // red.
    const auto edge = image.getPixelAt (55, 0);
    EXPECT_GT (edge.getGreen(), edge.getRed()); // the Mark II accent, not the grey line
}

TEST_F (BarKitTest, IconAloneAndLabelAloneAreCentred)
{
    const auto face = juce::Colour (kBarPalette.buttonFill);
    // This square fills the whole 16 unit view box, so its first ink column is also the left edge
    // of the icon's area.
    BarButton icon (*fonts, "", parseIconPath ("M0 0h16v16H0z"));
    icon.setBounds (0, 0, 30, 30);
    auto image = uitest::render (icon);
    // An icon 14 wide in a button 30 wide leaves 8 on each side. The search starts at column 2 to
    // skip the button's own outline.
    EXPECT_NEAR (firstInkColumn (image, face, 2, 28), (30 - 14) / 2, 1);

    BarButton label (*fonts, "Save", {});
    label.setBounds (0, 0, 110, 30);
    image = uitest::render (label);
    const float t = makeFont (fonts->faces[1], 11.0f, 0.06f).getStringWidthFloat ("SAVE");
    // The width is the text's advance and not its ink, so the first letter's side bearing and
    // antialiasing can shift the found column a little; hence the tolerance of 2.
    EXPECT_NEAR (firstInkColumn (image, face, 2, 108), (110.0f - t) * 0.5f, 2.0f);
}

TEST_F (BarKitTest, IconsScaleByTheAreaWidthOverTheViewBox)
{
    juce::Image image (juce::Image::ARGB, 40, 40, true);
    juce::Graphics g (image);
    // The area is 14 wide and the view box 16, so the scale is 0.875 and the line at x = 16 is
    // drawn around x = 14. Unscaled, it would touch column 15.
    drawIcon (g, parseIconPath ("M16 2 16 14"), { 0.0f, 0.0f, 14.0f, 14.0f }, juce::Colours::white, 16.0f);
    EXPECT_GT (image.getPixelAt (13, 7).getAlpha(), 0); // 16 * 0.875 = 14
    EXPECT_EQ (image.getPixelAt (15, 7).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (7, 13).getAlpha(), 0);  // the height does not scale it: 14 * 0.875 = 12.25
}

TEST_F (BarKitTest, FieldKeyHookComesFirstAndOnlyTrueUsesTheKey)
{
    Field field (*fonts, "Preset name");
    field.setBounds (0, 0, 200, 28);
    bool claim = false;
    int seen = 0;
    // The hook's result decides who gets the key: false lets the editor insert the character, true
    // swallows it. The counter shows that the hook is asked both times.
    field.onKey = [&] (const juce::KeyPress&) { ++seen; return claim; };

    field.keyPressed (juce::KeyPress ('a', {}, 'a'));
    EXPECT_EQ (field.getText(), "a");
    claim = true;
    field.keyPressed (juce::KeyPress ('b', {}, 'b'));
    EXPECT_EQ (field.getText(), "a");
    EXPECT_EQ (seen, 2);
    // Equal colours mean that gaining the focus does not change the field's outline.
    EXPECT_EQ (field.findColour (juce::TextEditor::outlineColourId), field.findColour (juce::TextEditor::focusedOutlineColourId));
}

TEST_F (BarKitTest, DisplayRepaintsOnlyWhenItsStateChanges)
{
    Lcd lcd (*fonts);
    lcd.setBounds (0, 0, 380, 31);
    // Attaching also makes the component visible, and the helper zeroes the count after that, so
    // only repaints from here on are counted.
    auto& counter = RepaintCounter::attachTo (lcd);
    const auto accent = juce::Colour (kBarPalette.accentMkI);

    lcd.setState ("Bass", "Deep", false, "MARK I", accent);
    EXPECT_EQ (counter.count, 1);
    lcd.setState ("Bass", "Deep", false, "MARK I", accent);
    // Setting an identical state must not ask for another repaint, so the count stays at 1.
    EXPECT_EQ (counter.count, 1);

    // Each of these three calls changes one thing, first the modified flag, then the accent, then
    // the chip's text, which takes the count from 1 to 4.
    lcd.setState ("Bass", "Deep", true, "MARK I", accent);
    lcd.setState ("Bass", "Deep", true, "MARK I", juce::Colour (kBarPalette.accentMkII));
    lcd.setState ("Lead", "Deep", true, "MARK I", juce::Colour (kBarPalette.accentMkII));
    EXPECT_EQ (counter.count, 4);
    // The component owns the counter and deletes it here, so the reference must not be used after
    // this line.
    lcd.setCachedComponentImage (nullptr);
}

TEST_F (BarKitTest, DisplayDrawsChipNameAndBankInTheirPlaces)
{
    Lcd lcd (*fonts);
    lcd.setBounds (0, 0, 380, 31);
    const auto face = juce::Colour (kBarPalette.lcdFill);
    const auto accent = juce::Colour (kBarPalette.accentMkII);

    lcd.setState ("", "", false, "", accent);
    auto image = uitest::render (lcd);
    EXPECT_FALSE (uitest::anyPixelDiffers (image, { 8, 4, 340, 22 }, face)); // nothing but the chevron
    EXPECT_TRUE (uitest::anyPixelDiffers (image, { 360, 10, 11, 10 }, face));

    lcd.setState ("Bass", "Deep", false, "MARK II", accent);
    image = uitest::render (lcd);
    // Column 12 is in the padding at the chip's left end, before its text begins, so the pixel has
    // exactly the accent colour.
    EXPECT_EQ (image.getPixelAt (12, 15).getARGB(), accent.getARGB()); // the chip's fill
    EXPECT_TRUE (uitest::anyPixelDiffers (image, { 300, 8, 50, 14 }, face)); // the bank label, ending at 351
    // These 7 columns stay empty, which keeps the bank label apart from the chevron on its right.
    EXPECT_FALSE (uitest::anyPixelDiffers (image, { 352, 4, 7, 22 }, face));

    // The modified mark follows the name, and stands alone for an empty name.
    lcd.setState ("", "Deep", false, "", accent);
    const auto plain = uitest::render (lcd);
    lcd.setState ("", "Deep", true, "", accent);
    const auto marked = uitest::render (lcd);
    // Without a chip the name starts at x = 10, so its end is 10 plus its measured width. The
    // strip starts a pixel later so that the last letter's soft edge does not count as the mark.
    const float nameEnd = 10.0f + makeFont (fonts->faces[3], 14.0f, 0.03f).getStringWidthFloat ("Deep");
    const juce::Rectangle<int> afterName ((int) nameEnd + 1, 4, 12, 22);
    EXPECT_FALSE (uitest::anyPixelDiffers (plain, afterName, face));
    EXPECT_TRUE (uitest::anyPixelDiffers (marked, afterName, face));
    lcd.setState ("", "", true, "", accent);
    EXPECT_TRUE (uitest::anyPixelDiffers (uitest::render (lcd), { 10, 4, 12, 22 }, face));

    // A name too long for the room left of the bank label stops short of it.
    lcd.setState ("", juce::String::repeatedString ("W", 80), false, "MARK II", accent);
    image = uitest::render (lcd);
    const float bank = makeFont (fonts->faces[3], 10.0f, 0.10f).getStringWidthFloat ("MARK II");
    // The bank label ends 30 from the right edge, and the name has to stop 10 before the label
    // begins. With a label 50 wide, the label starts at 300 and the limit is 290, so the strip
    // checked below covers columns 291 to 297.
    const int limit = (int) (380 - 30 - bank - 10);
    EXPECT_FALSE (uitest::anyPixelDiffers (image, { limit + 1, 4, (int) (380 - 30 - bank - 2) - limit - 1, 22 }, face));
}

TEST_F (BarKitTest, AboutPanelLinkRegionHoverAndLauncher)
{
    AboutPanel about (*fonts);
    about.setBounds (0, 0, 300, 186);
    int opened = 0, closed = 0;
    juce::String openedUrl;
    // The launcher is shared by the whole program and the replacement captures locals by
    // reference, so the old function has to be put back at the end. The checks in between are all
    // EXPECTs, which carry on after a failure and still reach that line.
    auto previous = systemLauncher().openWebPage;
    systemLauncher().openWebPage = [&] (const juce::URL& url) { ++opened; openedUrl = url.toString (false); };
    about.onClose = [&] { ++closed; };

    // (14, 70) is the first pixel of the link: its left and top edges count as inside.
    about.mouseUp (uitest::mouseEventAt (about, { 14, 70 }));
    EXPECT_EQ (opened, 1);
    EXPECT_TRUE (openedUrl.startsWith ("https://"));
    EXPECT_EQ (openedUrl.fromFirstOccurrenceOf ("://", false, false), AboutPanel::linkText());

    // One point just past each side: left, top, right, bottom. Together they fix the link at x 14
    // to 285 and y 70 to 85, and a click outside it closes the panel.
    for (const auto p : { juce::Point<float> (13, 70), { 14, 69 }, { 286, 70 }, { 14, 86 } })
        about.mouseUp (uitest::mouseEventAt (about, p));
    EXPECT_EQ (opened, 1);
    EXPECT_EQ (closed, 4);

    about.mouseUp (uitest::mouseEventAt (about, { 20, 75 }, 1, true)); // a drag does nothing
    // One link opened and four closes were counted before, so a sum of 5 means the drag caused
    // neither.
    EXPECT_EQ (opened + closed, 5);

    auto& counter = RepaintCounter::attachTo (about);
    about.mouseMove (uitest::mouseEventAt (about, { 20, 75 }));
    about.mouseMove (uitest::mouseEventAt (about, { 40, 78 }));
    // Only entering or leaving the link repaints. The second move stays inside it and adds
    // nothing, just as the last one below stays outside.
    EXPECT_EQ (counter.count, 1);
    EXPECT_TRUE (about.linkHovered);
    about.mouseMove (uitest::mouseEventAt (about, { 40, 120 }));
    about.mouseMove (uitest::mouseEventAt (about, { 60, 130 }));
    EXPECT_EQ (counter.count, 2);
    EXPECT_FALSE (about.linkHovered);
    about.setCachedComponentImage (nullptr);

    systemLauncher().openWebPage = previous;
}

namespace
{
class SaveDialogTest : public BarKitTest
{
protected:
    // Declared before the dialog and so destroyed after it; the dialog is built on this
    // processor's preset manager.
    ZORVELJQ04Processor processor;
    std::unique_ptr<SaveDialog> dialog;
    int done = 0;

    void SetUp() override
    {
        // Tests in one process share the preset folder, so each starts by deleting it. Whatever is
        // found there later was written by the test itself.
        getUserPresetFolder().deleteRecursively();
        dialog = std::make_unique<SaveDialog> (*fonts, processor.presetManager);
        dialog->setBounds (0, 0, 380, 232);
        dialog->onDone = [this] { ++done; };
    }

    bool press (int keyCode, juce::ModifierKeys mods = {})
    {
        // The key goes in through the name field, as it would with the focus there. The text
        // character is 0, so the press can never type anything.
        return dialog->nameField.keyPressed (juce::KeyPress (keyCode, mods, 0));
    }

    void type (const juce::String& text)
    {
        uitest::typeInto (dialog->nameField, text);
    }

    juce::File userPreset (const juce::String& name) { return getUserPresetFolder().getChildFile (name + ".jq04preset"); }
};
} // namespace

TEST_F (SaveDialogTest, InitOpensEmptyAndOtherNamesAsTheyAre)
{
    dialog->open ("Init", "");
    EXPECT_TRUE (dialog->nameField.getText().isEmpty());
    dialog->open ("init", "Bass");
    // The match with "Init" is case-sensitive: only that exact spelling opens with an empty field.
    EXPECT_EQ (dialog->nameField.getText(), "init");
    EXPECT_EQ (dialog->selectedCategory, "Bass");
}

TEST_F (SaveDialogTest, BlankNameAsksForOne)
{
    dialog->open ("", "");
    type ("   ");
    dialog->save();
    EXPECT_EQ (dialog->message, "Type a name first.");
    EXPECT_EQ (done, 0);
}

TEST_F (SaveDialogTest, NamesThatWouldHideThePresetAskForABetterStart)
{
    // The first three names consist only of characters that a saved name loses, and the last would
    // begin with a dot once its leading space is gone.
    for (const juce::String name : { "???", "///", "::", " .hidden" })
    {
        dialog->open (name, "");
        dialog->save();
        EXPECT_EQ (dialog->message, "Begin the name with a letter or digit.") << name;
    }
    EXPECT_EQ (done, 0);
    // SetUp deleted the folder, so its absence shows that the name is refused before any folder is
    // made.
    EXPECT_FALSE (getUserPresetFolder().exists()) << "nothing written, hidden files neither";

    // A bad character at the start is dropped if a usable name remains, so "?Lead" is saved as
    // "Lead".
    dialog->open ("?Lead", "");
    dialog->save();
    EXPECT_EQ (done, 1);
    EXPECT_TRUE (userPreset ("Lead").existsAsFile());
}

TEST_F (SaveDialogTest, ExistingNameNeedsASecondPressAndTypingResetsIt)
{
    dialog->open ("Warm Pad", "");
    dialog->save();
    ASSERT_EQ (done, 1);
    ASSERT_TRUE (userPreset ("Warm Pad").existsAsFile());

    dialog->open ("Warm Pad", "");
    dialog->save();
    // The first save only asks; done keeps its value of 1 from the save that created the file.
    EXPECT_EQ (done, 1);
    EXPECT_TRUE (dialog->confirmOverwrite);
    EXPECT_EQ (dialog->message, "\"Warm Pad\" exists. Save again to overwrite.");
    EXPECT_EQ (dialog->saveButton.label, "OVERWRITE");
    // The longer label makes the button grow to the left: its right edge stays 12 from the edge of
    // the dialog, which is 380 wide.
    EXPECT_EQ (dialog->saveButton.getRight(), 368);

    // Typing withdraws the confirmation even when the name ends up the same, so the next save has
    // to ask again.
    type ("Warm Pad");
    EXPECT_FALSE (dialog->confirmOverwrite);
    EXPECT_TRUE (dialog->message.isEmpty());
    EXPECT_EQ (dialog->saveButton.label, "SAVE");

    dialog->save();
    EXPECT_TRUE (dialog->confirmOverwrite);
    // Return counts as the second press, so it overwrites the file and finishes the dialog.
    EXPECT_TRUE (press (juce::KeyPress::returnKey));
    EXPECT_EQ (done, 2);
}

TEST_F (SaveDialogTest, ChipsSelectAndDeselectInTheirClickRegions)
{
    const auto categories = getPresetCategories();
    // The clicks below reach index 3, so at least four categories are needed.
    ASSERT_GE (categories.size(), 4);
    dialog->open ("x", "");

    dialog->mouseUp (uitest::mouseEventAt (*dialog, { 12, 98 }));
    EXPECT_EQ (dialog->selectedCategory, categories[0]);
    // The opposite corner of the same chip, so the chip covers x 12 to 124. A click on the chip
    // already selected clears the selection.
    dialog->mouseUp (uitest::mouseEventAt (*dialog, { 124, 123 }));
    EXPECT_TRUE (dialog->selectedCategory.isEmpty());
    dialog->mouseUp (uitest::mouseEventAt (*dialog, { 133, 98 }));
    EXPECT_EQ (dialog->selectedCategory, categories[1]);
    // The fourth category starts the second row at the left edge, so a row holds three chips.
    dialog->mouseUp (uitest::mouseEventAt (*dialog, { 12, 130 }));
    EXPECT_EQ (dialog->selectedCategory, categories[3]);
    dialog->mouseUp (uitest::mouseEventAt (*dialog, { 125, 110 })); // the gap between chips
    // A click that misses the chips leaves the selection alone and does not clear it.
    EXPECT_EQ (dialog->selectedCategory, categories[3]);
}

TEST_F (SaveDialogTest, ReturnAndEscapeOnlyWithoutModifiers)
{
    dialog->open ("Keys", "");
    EXPECT_FALSE (press (juce::KeyPress::returnKey, juce::ModifierKeys::shiftModifier));
    EXPECT_FALSE (press (juce::KeyPress::escapeKey, juce::ModifierKeys::ctrlModifier));
    EXPECT_FALSE (press (juce::KeyPress::escapeKey, juce::ModifierKeys::altModifier));
    EXPECT_EQ (done, 0);
    EXPECT_FALSE (userPreset ("Keys").exists());

    EXPECT_TRUE (press (juce::KeyPress::escapeKey));
    // onDone reports a cancel as well as a save, so only the missing file tells the two apart.
    EXPECT_EQ (done, 1);
    EXPECT_FALSE (userPreset ("Keys").exists());

    dialog->cancelButton.onClick();
    EXPECT_EQ (done, 2);
}

TEST_F (SaveDialogTest, ThePresetManagersErrorIsShownUnchanged)
{
    const auto folder = getUserPresetFolder();
    folder.getParentDirectory().createDirectory();
    folder.deleteRecursively();
    // A plain file at the folder's path makes creating the folder fail. The parent has to exist
    // first, or this file could not be written either.
    ASSERT_TRUE (folder.replaceWithText ("a file where the folder should be"));

    dialog->open ("Blocked", "");
    dialog->save();
    EXPECT_EQ (done, 0);
    EXPECT_TRUE (dialog->message.startsWith ("Cannot create ") || dialog->message.startsWith ("Cannot write "));
    EXPECT_TRUE (dialog->message.contains (folder.getFullPathName()));
    // A failed write must not look like a request to confirm, and the dialog stays open because
    // onDone was not called.
    EXPECT_FALSE (dialog->confirmOverwrite);
}
