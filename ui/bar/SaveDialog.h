#pragma once

#include "BarButton.h"
#include "Field.h"

#include <functional>

class PresetManager;

namespace zorvel::bar
{
/** The popup that names the current sound, picks its type and saves it as a user preset,
    asking for a second press before it replaces one of the same name. It reports that it
    is finished through onDone; the owner hides it. */
class SaveDialog : public juce::Component
{
public:
    SaveDialog (Fonts& fonts, PresetManager& presetManager);
    ~SaveDialog() override;

    /** Fills the dialog for a new showing: back to the ready state, the field focused. */
    void open (const juce::String& name, const juce::String& category);

    /** Saves under the field's name, or explains why it did not. */
    void save();

    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    std::function<void()> onDone;
    Fonts* fonts;
    PresetManager* presetManager;
    Field nameField;
    BarButton cancelButton;
    BarButton saveButton;
    juce::String selectedCategory;
    juce::String message;
    bool confirmOverwrite = false;
    juce::Colour accent { kBarPalette.accentMkI };

private:
    void setConfirming (bool confirming);
    int chipWidth() const;
    juce::Rectangle<int> chipCell (int index) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SaveDialog)
};
} // namespace zorvel::bar
