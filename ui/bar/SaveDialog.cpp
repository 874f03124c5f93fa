/*
 * Asks for a name and a type and saves the current sound as a user preset, with a second press
 * needed to replace an existing one. The owner calls open to fill in the dialog; the Save button
 * and Enter both run save, and onDone is called after a success or a cancel. The first save goes
 * to the manager without leave to overwrite. If the name is taken, the dialog switches to
 * confirming, and the next save passes that leave on.
 */
#include "SaveDialog.h"

#include "presets/PresetManager.h"

namespace zorvel::bar
{
namespace
{
bool hasNoModifiers (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    return ! (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown());
}
} // namespace

SaveDialog::SaveDialog (Fonts& fontSet, PresetManager& manager)
    : fonts (&fontSet),
      presetManager (&manager),
      nameField (fontSet, "Preset name"),
      cancelButton (fontSet, "Cancel", {}),
      saveButton (fontSet, "Save", {})
{
    saveButton.primary = true;
    saveButton.repaint();

    addAndMakeVisible (nameField);
    addAndMakeVisible (cancelButton);
    addAndMakeVisible (saveButton);

    // Return and Escape are claimed here, so they act like the two buttons and go no further.
    // Other keys, and these two with a modifier, go on to the editor.
    nameField.onKey = [this] (const juce::KeyPress& key)
    {
        if (key.getKeyCode() == juce::KeyPress::returnKey && hasNoModifiers (key))
        {
            save();
            return true;
        }
        if (key.getKeyCode() == juce::KeyPress::escapeKey && hasNoModifiers (key))
        {
            if (onDone)
                onDone();
            return true;
        }
        return false;
    };

    // Consent to overwrite holds for the name it was asked about, so any edit withdraws it and the
    // next save checks again.
    nameField.onTextChange = [this]
    {
        setConfirming (false);
        message.clear();
        repaint();
    };

    cancelButton.onClick = [this]
    {
        if (onDone)
            onDone();
    };
    saveButton.onClick = [this] { save(); };
}

SaveDialog::~SaveDialog() = default;

// Sets the flag and the button's label together, so the button says "Overwrite" exactly when save
// would do so.
void SaveDialog::setConfirming (bool confirming)
{
    confirmOverwrite = confirming;
    saveButton.setLabel (confirming ? "Overwrite" : "Save");
}

void SaveDialog::open (const juce::String& name, const juce::String& category)
{
    // The name "Init" is replaced by an empty field, which shows the placeholder instead. The
    // change sends no notification, so onTextChange does not run; the state is reset below.
    nameField.setText (name == "Init" ? juce::String() : name, juce::dontSendNotification);
    nameField.selectAll();
    selectedCategory = category;
    setConfirming (false);
    message.clear();
    repaint();
    // JUCE gives focus only to a component that is showing, so the owner has to make the dialog
    // visible before calling open for typing to work at once.
    nameField.grabKeyboardFocus();
}

void SaveDialog::save()
{
    const auto name = nameField.getText().trim();
    if (name.isEmpty() || userPresetFileName (name).isEmpty())
    {
        // No file name, or one that starts with a dot, would hide the preset from the list;
        // a name that begins with a letter or digit always gives a visible file.
        message = name.isEmpty() ? "Type a name first." : "Begin the name with a letter or digit.";
        repaint();
        return;
    }

    juce::String error;
    // A false result has two meanings, told apart by the error text: with text, the save failed
    // and the dialog shows it; without, the name exists and needs confirming.
    if (presetManager->saveUserPreset (name, selectedCategory, confirmOverwrite, error))
    {
        if (onDone)
            onDone();
        return;
    }

    if (error.isNotEmpty())
    {
        message = error;
    }
    else
    {
        setConfirming (true);
        message = "\"" + name + "\" exists. Save again to overwrite.";
        // "Overwrite" can be wider than "Save", so the buttons are laid out again.
        resized();
    }
    repaint();
}

int SaveDialog::chipWidth() const
{
    // The 40 is two margins of 12 and two gaps of 8 between three chips: a dialog 340 wide gives
    // chips of 100.
    return (getWidth() - 40) / 3;
}

juce::Rectangle<int> SaveDialog::chipCell (int index) const
{
    const int u = chipWidth();
    // Fills rows of three from the left. With a chip width of 100, index 4 is column 1 of row 1,
    // at x = 120 and y = 130. Both paint and mouseUp take their cells from here.
    return { (index % 3) * (u + 8) + 12, (index / 3) * 32 + 98, u, 25 };
}

void SaveDialog::mouseUp (const juce::MouseEvent& e)
{
    if (e.mouseWasDraggedSinceMouseDown())
        return;

    const auto categories = getPresetCategories();
    const auto p = e.getPosition();
    for (int i = 0; i < categories.size(); ++i)
    {
        const auto cell = chipCell (i);
        // The height tested is 26, not the cell's 25, because the outline paint draws reaches that
        // far: 0.5 inset, 25 high and half of the 1-pixel stroke.
        if (p.x >= cell.getX() && p.x < cell.getRight() && p.y >= cell.getY() && p.y < cell.getY() + 26)
        {
            // A click on the selected chip clears it, so a preset can be saved without a type.
            selectedCategory = selectedCategory == categories[i] ? juce::String() : categories[i];
            repaint();
            return;
        }
    }
}

void SaveDialog::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());

    g.setColour (juce::Colour (kBarPalette.popupFill));
    g.fillRoundedRectangle ({ 0.0f, 0.0f, w, h }, 8.0f);
    g.setColour (juce::Colour (kBarPalette.border));
    g.drawRoundedRectangle ({ 0.5f, 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f) }, 8.0f, 1.0f);

    g.setFont (makeFont (fonts->faces[4], 10.0f, 0.14f));
    g.setColour (juce::Colour (kBarPalette.textDim));
    g.drawText ("SAVE PRESET", juce::Rectangle<float> (14.0f, 11.0f, 300.0f, 13.0f), juce::Justification::centredLeft, false);
    g.drawText ("TYPE", juce::Rectangle<float> (14.0f, 80.0f, 300.0f, 13.0f), juce::Justification::centredLeft, false);

    const auto categories = getPresetCategories();
    g.setFont (makeFont (fonts->faces[0], 12.0f, 0.0f));
    for (int i = 0; i < categories.size(); ++i)
    {
        const auto cell = chipCell (i).toFloat();
        const juce::Rectangle<float> chip (cell.getX() + 0.5f, cell.getY() + 0.5f, juce::jmax (0.0f, cell.getWidth() - 1.0f), 25.0f);
        const bool selected = categories[i] == selectedCategory;

        g.setColour (juce::Colour (kBarPalette.buttonFill));
        g.fillRoundedRectangle (chip, 5.0f);
        g.setColour (selected ? accent : juce::Colour (kBarPalette.line));
        g.drawRoundedRectangle (chip, 5.0f, 1.0f);
        g.setColour (selected ? accent : juce::Colour (kBarPalette.textNormal));
        g.drawText (categories[i], chip, juce::Justification::centred, true);
    }

    if (message.isNotEmpty())
    {
        g.setFont (makeFont (fonts->faces[3], 11.0f, 0.0f));
        // The colour follows the confirming state rather than the text, which sets the overwrite
        // question apart from the hints about the name.
        g.setColour (juce::Colour (confirmOverwrite ? kBarPalette.warning : kBarPalette.textDim));
        g.drawText (message, juce::Rectangle<float> (14.0f, 164.0f, w - 28.0f, 16.0f), juce::Justification::centredLeft, true);
    }
}

void SaveDialog::resized()
{
    const int w = getWidth();
    const int h = getHeight();

    nameField.setBounds (12, 32, w - 24, 28);
    // The minimum of 110 keeps the button the same size for labels that fit in it.
    const int b = juce::jmax (110, saveButton.preferredWidth());
    saveButton.setBounds (w - b - 12, h - 42, b, 30);
    const int a = cancelButton.preferredWidth();
    // Placed from Save's left edge, so it moves left when Save grows. With w = 340 and Save at
    // 110, Save starts at 218 and Cancel ends at 210.
    cancelButton.setBounds (saveButton.getX() - a - 8, h - 42, a, 30);
}
} // namespace zorvel::bar
