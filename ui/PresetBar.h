#pragma once

#include "bar/AboutPanel.h"
#include "bar/BarButton.h"
#include "bar/Browser.h"
#include "bar/Dismiss.h"
#include "bar/Lcd.h"
#include "bar/SaveDialog.h"

#include <memory>

class PresetManager;

namespace zorvel
{
/** The 48-pixel strip across the top of the editor: the preset display and the Presets,
    previous, next, Save, Init and about buttons. It owns the popups below it (browser,
    save dialog, about panel and the overlay that closes them), which the editor adds to
    itself, and polls the preset manager every 100 ms to keep the display current. */
class PresetBar : public juce::Component, public juce::Timer
{
public:
    explicit PresetBar (PresetManager& presetManager);
    ~PresetBar() override;

    void setModel (bool isMkII);
    void refresh();
    void stepPreset (int delta);
    void toggleBrowser();
    void openSaveDialog();
    void closePopups();

    void paint (juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

    PresetManager* presetManager;
    std::shared_ptr<bar::Fonts> fonts;
    bar::BarButton presetsButton;
    bar::BarButton prevButton;
    bar::BarButton nextButton;
    bar::BarButton saveButton;
    bar::BarButton initButton;
    bar::BarButton aboutButton;
    bar::Lcd lcd;
    bar::Browser browser;
    bar::SaveDialog saveDialog;
    bar::AboutPanel aboutPanel;
    bar::Dismiss dismiss;
    std::unique_ptr<juce::TooltipWindow> tooltipWindow;
    juce::DropShadower shadower;
    juce::Colour accent { bar::kBarPalette.accentMkI };
    bool mkII = false;

private:
    void saveCurrent();
    void toggleAbout();
    void showPopup (juce::Component& popup);
    int startingBank() const;
    bool isModified() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBar)
};
} // namespace zorvel
