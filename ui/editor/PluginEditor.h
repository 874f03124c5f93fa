#pragma once

#include "PresetBar.h"
#include "controls/BitmapFader.h"
#include "controls/BitmapKnob.h"
#include "controls/BitmapSmallFader.h"
#include "controls/BitmapStepper.h"
#include "controls/BitmapWheel.h"
#include "editor/PanelLayout.h"

#include <functional>
#include <memory>
#include <vector>

class ZORVELJQ04Processor;

/** The instrument's editor, 1314 by 610 pixels: the preset bar across the top and, below
    it, the synth panel: the selected model's skin with a bitmap control on every
    parameter that has one, the modulation wheel behind a window in the skin, and the model
    panel behind its door. A change of model or voice mode, from wherever it comes,
    re-dresses the panel; the controls repaint themselves from their own parameters. */
class ZORVELJQ04Editor : public juce::AudioProcessorEditor
{
public:
    static constexpr int kWidth = 1314;
    static constexpr int kHeight = 610;
    static constexpr int kBarHeight = 48;

    /** The skin under the controls. It takes no mouse events, so presses fall through to
        the modulation wheel beneath it. */
    class PanelLayer : public juce::Component
    {
    public:
        PanelLayer();
        ~PanelLayer() override;

        void paint (juce::Graphics& g) override;

        std::vector<SkinLayer> layers;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PanelLayer)
    };

    /** A transparent click area over the closed model panel that the skin shows. */
    class ModelDoor : public juce::Component
    {
    public:
        ModelDoor();
        ~ModelDoor() override;

        void mouseUp (const juce::MouseEvent& event) override;

        std::function<void()> onClick;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModelDoor)
    };

    /** The open model panel: its background layers and five controls; a click on the
        background asks the owner to close it. */
    class ModelPanel : public juce::Component
    {
    public:
        ModelPanel();
        ~ModelPanel() override;

        void mouseUp (const juce::MouseEvent& event) override;
        void paint (juce::Graphics& g) override;

        std::function<void()> onClick;
        std::vector<SkinLayer> layers;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModelPanel)
    };

    explicit ZORVELJQ04Editor (ZORVELJQ04Processor& owner);
    ~ZORVELJQ04Editor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Dresses the synth panel for the current model and voice mode: layers, caps,
        positions, bounds and the visibility of the model- and poly-only controls. */
    void applyModelSkin();

    bool isMkII() const;
    bool isPolyMode() const;
    juce::RangedAudioParameter* findParameter (const juce::String& id) const;

    /** A visible stepper on the parameter, added on top of the parent's children; null
        when the parameter does not exist. */
    std::unique_ptr<zorvel::BitmapStepper> addStepperFor (const juce::String& id, juce::Component& parent);

    ZORVELJQ04Processor& processorRef;
    juce::Component content;
    PanelLayer panelLayer;
    ModelDoor modelDoor;
    ModelPanel modelPanel;
    std::unique_ptr<zorvel::BitmapWheel> modDepthWheel;
    std::vector<std::unique_ptr<zorvel::BitmapFader>> faders;
    std::vector<std::unique_ptr<zorvel::BitmapStepper>> switches;
    std::vector<std::unique_ptr<zorvel::BitmapStepper>> smallSwitches;
    std::unique_ptr<zorvel::BitmapStepper> panModeSwitch;
    std::unique_ptr<zorvel::BitmapStepper> noiseFloorSwitch;
    std::unique_ptr<zorvel::BitmapStepper> vcfKeyTrackSwitch;
    std::unique_ptr<zorvel::BitmapSmallFader> spreadFader;
    std::unique_ptr<zorvel::BitmapStepper> resonanceSwitch;
    std::unique_ptr<zorvel::BitmapFader> resonanceCFader;
    std::unique_ptr<zorvel::BitmapKnob> tuneKnob;
    std::unique_ptr<zorvel::BitmapKnob> ageKnob;
    std::unique_ptr<zorvel::BitmapStepper> vcaRankMkISwitch;
    std::unique_ptr<zorvel::BitmapStepper> vcaRankMkIISwitch;
    std::unique_ptr<juce::ParameterAttachment> filterModeAttachment;
    std::unique_ptr<juce::ParameterAttachment> voiceModeAttachment;
    zorvel::PresetBar presetBar;

protected:
    /** Binds the controls to `parameterTree` instead of the processor's own tree, so that a
        tree lacking some parameters can be shown. */
    ZORVELJQ04Editor (ZORVELJQ04Processor& owner, juce::AudioProcessorValueTreeState& parameterTree);

private:
    float modelValueForDiary() const;

    juce::AudioProcessorValueTreeState& parameters;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZORVELJQ04Editor)
};
