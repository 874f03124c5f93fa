/*
 * Builds the editor's component tree, binds it to parameters and lays it out. The constructor
 * creates the parameter controls through addControlFor, and the order of those calls sets the
 * stacking: modulation wheel, skin layer, panel controls, then the model door and its panel.
 * Parameters are looked up by id in the bound tree; a missing one leaves a null control, so code
 * that uses these pointers must check them. Attachments on the model and voice mode parameters
 * call applyModelSkin, so the controls are created before either attachment. Setting the size near
 * the end of construction triggers resized.
 */
#include "editor/PluginEditor.h"

#include "PluginProcessor.h"

namespace
{
constexpr int kFaderDragScale = 138;
constexpr int kWheelDragScale = 83;
constexpr int kKnobDragScale = 120;
constexpr int kTooltipDelayMs = 700;

bool atLeastHalf (const juce::RangedAudioParameter* parameter)
{
    return parameter != nullptr && parameter->getValue() >= 0.5f;
}

void drawLayers (juce::Graphics& g, const std::vector<SkinLayer>& layers)
{
    // Vector order is painting order: a later layer covers an earlier one. Positions are relative
    // to the component being painted.
    for (const auto& layer : layers)
        if (layer.image.isValid())
            g.drawImageAt (layer.image, layer.x, layer.y);
}

void callOnClick (const juce::MouseEvent& event, const std::function<void()>& onClick)
{
    // Releasing the mouse after a drag does not count as a click, and an unset callback is skipped
    // because calling an empty std::function throws.
    if (! event.mouseWasDraggedSinceMouseDown() && onClick)
        onClick();
}

/** A control on the parameter, shown on top of the parent's children; null without a parameter. */
template <typename Control, typename... DragScale>
std::unique_ptr<Control> addControlFor (juce::RangedAudioParameter* parameter, juce::Component& parent, DragScale... dragScale)
{
    if (parameter == nullptr)
        return nullptr;

    // The parent does not own the control. The caller must keep the returned pointer, because
    // destroying the control also removes it from the parent.
    auto control = std::make_unique<Control> (*parameter, dragScale...);
    parent.addAndMakeVisible (*control);
    return control;
}
} // namespace

//==============================================================================
ZORVELJQ04Editor::PanelLayer::PanelLayer()
{
    setInterceptsMouseClicks (false, false);
}

ZORVELJQ04Editor::PanelLayer::~PanelLayer() = default;

void ZORVELJQ04Editor::PanelLayer::paint (juce::Graphics& g)
{
    drawLayers (g, layers);
}

ZORVELJQ04Editor::ModelDoor::ModelDoor()
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

ZORVELJQ04Editor::ModelDoor::~ModelDoor() = default;

void ZORVELJQ04Editor::ModelDoor::mouseUp (const juce::MouseEvent& event)
{
    callOnClick (event, onClick);
}

ZORVELJQ04Editor::ModelPanel::ModelPanel() = default;

ZORVELJQ04Editor::ModelPanel::~ModelPanel() = default;

void ZORVELJQ04Editor::ModelPanel::mouseUp (const juce::MouseEvent& event)
{
    callOnClick (event, onClick);
}

void ZORVELJQ04Editor::ModelPanel::paint (juce::Graphics& g)
{
    drawLayers (g, layers);
}

//==============================================================================
ZORVELJQ04Editor::ZORVELJQ04Editor (ZORVELJQ04Processor& owner)
    : ZORVELJQ04Editor (owner, owner.apvts)
{
}

// The passed tree supplies the controls and the model and voice mode queries, while the preset bar
// stays on the processor's own preset manager whichever tree is given.
ZORVELJQ04Editor::ZORVELJQ04Editor (ZORVELJQ04Processor& owner, juce::AudioProcessorValueTreeState& parameterTree)
    : juce::AudioProcessorEditor (owner),
      processorRef (owner),
      presetBar (owner.presetManager),
      parameters (parameterTree)
{
    addAndMakeVisible (content);

    // The wheel is content's first child: everything else of the panel, the skin
    // included, lies above it.
    modDepthWheel = addControlFor<zorvel::BitmapWheel> (findParameter ("modDepth"), content, kWheelDragScale);

    // Children added to content from here on lie over the skin; one added earlier would be covered
    // by it.
    content.addAndMakeVisible (panelLayer);

    // A null is stored for a missing parameter too, so faders[i] keeps matching the i-th layout
    // record. The two switch loops below do the same.
    for (const auto& record : kFaderLayout)
        faders.push_back (addControlFor<zorvel::BitmapFader> (findParameter (record.id), content, kFaderDragScale));

    resonanceSwitch = addStepperFor ("resonance", content);
    resonanceCFader = addControlFor<zorvel::BitmapFader> (findParameter ("resonanceC"), content, kFaderDragScale);

    for (const auto& record : kSwitchLayout)
        switches.push_back (addStepperFor (record.id, content));

    for (const auto& record : kGlideReleaseLayout)
        smallSwitches.push_back (addStepperFor (record.id, content));

    panModeSwitch = addStepperFor ("panMode", content);
    vcfKeyTrackSwitch = addStepperFor ("vcfKeyTrack", content);

    if (auto* keyTune = findParameter ("vcfKeyTune"); keyTune != nullptr && vcfKeyTrackSwitch != nullptr)
    {
        // The callback may hold this reference because the stepper lives on the heap and owns the
        // attachment, so the address stays valid while the attachment exists.
        auto& stepper = *vcfKeyTrackSwitch;
        stepper.secondParameter = keyTune;
        stepper.secondAttachment = std::make_unique<juce::ParameterAttachment> (
            *keyTune, [&stepper] (float) { stepper.repaint(); }, nullptr);
        stepper.secondAttachment->sendInitialUpdate();
    }

    spreadFader = addControlFor<zorvel::BitmapSmallFader> (findParameter ("spread"), content);

    // The panel starts closed and, once opened, lies above its door.
    content.addAndMakeVisible (modelDoor);
    content.addChildComponent (modelPanel);
    modelDoor.onClick = [this] { modelPanel.setVisible (true); };
    modelPanel.onClick = [this] { modelPanel.setVisible (false); };

    noiseFloorSwitch = addStepperFor ("noiseFloor", modelPanel);
    vcaRankMkISwitch = addStepperFor ("vcaRankMkI", modelPanel);
    vcaRankMkIISwitch = addStepperFor ("vcaRankMkII", modelPanel);

    tuneKnob = addControlFor<zorvel::BitmapKnob> (findParameter ("tune"), modelPanel, kKnobDragScale);
    ageKnob = addControlFor<zorvel::BitmapKnob> (findParameter ("age"), modelPanel, kKnobDragScale);

    // No initial update is sent here, since the skin applied just below already takes the voice
    // mode into account; sending one would dress the panel twice.
    if (auto* voiceMode = findParameter ("voiceMode"))
        voiceModeAttachment = std::make_unique<juce::ParameterAttachment> (
            *voiceMode, [this] (float) { applyModelSkin(); }, nullptr);

    // Exactly one skin during construction: through the model attachment's first update
    // when there is a model parameter, directly otherwise.
    if (auto* filterMode = findParameter ("filterMode"))
    {
        filterModeAttachment = std::make_unique<juce::ParameterAttachment> (
            *filterMode, [this] (float) { applyModelSkin(); }, nullptr);
        filterModeAttachment->sendInitialUpdate();
    }
    else
    {
        applyModelSkin();
    }

    // The bar's popups are the editor's children so that they can cover the synth panel;
    // the bar shows and hides them.
    addAndMakeVisible (presetBar);
    // Added before the other popups so that it lies beneath them; since it spans the whole editor,
    // adding it last would cover them.
    addChildComponent (presetBar.dismiss);
    addChildComponent (presetBar.browser);
    addChildComponent (presetBar.saveDialog);
    addChildComponent (presetBar.aboutPanel);

    presetBar.shadower.setOwner (&presetBar.browser);
    // With the editor as its parent, the tooltip window is drawn inside the editor instead of as a
    // separate desktop window.
    presetBar.tooltipWindow = std::make_unique<juce::TooltipWindow> (this, kTooltipDelayMs);
    presetBar.setModel (isMkII());

    // Calls resized synchronously, which gives the bar, the popups and the panel their bounds.
    setSize (kWidth, kHeight);

    processorRef.diary.log (zorvel::DiaryEvent::editorOpened, modelValueForDiary());
}

ZORVELJQ04Editor::~ZORVELJQ04Editor()
{
    // Logged before anything is destroyed; the members then go in reverse order, the
    // attachments before the controls.
    processorRef.diary.log (zorvel::DiaryEvent::editorClosed, modelValueForDiary());
}

float ZORVELJQ04Editor::modelValueForDiary() const
{
    return isMkII() ? 1.0f : 0.0f;
}

void ZORVELJQ04Editor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xFF000000));
}

void ZORVELJQ04Editor::resized()
{
    presetBar.setBounds (0, 0, getWidth(), kBarHeight);
    // The panel takes what the bar leaves: 610 - 48 = 562 pixels high, starting at y = 48.
    content.setBounds (0, kBarHeight, kWidth, kHeight - kBarHeight);

    // Editor coordinates: the popups overlap the bar's lowest 4 pixels.
    presetBar.dismiss.setBounds (getLocalBounds());
    presetBar.browser.setBounds (112, 44, 760, 312);
    presetBar.saveDialog.setBounds (269, 44, 380, 232);
    presetBar.aboutPanel.setBounds (1002, 44, 300, 186);

    panelLayer.setBounds (content.getLocalBounds());
    // The door and the model panel are children of content, so their bounds count from below the
    // bar: y = 0 here is y = 48 in the editor.
    modelDoor.setBounds (panel::kModelDoorBounds);
    modelPanel.setBounds (panel::kModelPanelBounds);
}

bool ZORVELJQ04Editor::isMkII() const
{
    return atLeastHalf (findParameter ("filterMode"));
}

bool ZORVELJQ04Editor::isPolyMode() const
{
    return atLeastHalf (findParameter ("voiceMode"));
}

juce::RangedAudioParameter* ZORVELJQ04Editor::findParameter (const juce::String& id) const
{
    // Gives null for an unknown id, which addControlFor and atLeastHalf both accept.
    return parameters.getParameter (id);
}

std::unique_ptr<zorvel::BitmapStepper> ZORVELJQ04Editor::addStepperFor (const juce::String& id, juce::Component& parent)
{
    return addControlFor<zorvel::BitmapStepper> (findParameter (id), parent);
}
