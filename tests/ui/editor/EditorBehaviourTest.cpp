// What the editor does: when it re-dresses the panel, the model door and panel, presses
// through the skin, its diary events, and pictures of it for review.
#include <gtest/gtest.h>

#include "ControlTestSupport.h"
#include "EditorTestSupport.h"
#include "EmbeddedResources.h"

#include <algorithm>
#include <thread>

namespace
{
/** An embedded picture, decoded here rather than by the editor's own loader. */
juce::Image embeddedImage (const char* name)
{
    int size = 0;
    const auto* data = BinaryData::findEmbeddedResource (name, size);
    return data != nullptr ? juce::ImageFileFormat::loadFrom (data, static_cast<size_t> (size)) : juce::Image();
}

/** The components that the editor paints over `host`: the host's own children and the later
    siblings of the host and of each component that holds it. In editor coordinates. */
juce::RectangleList<int> paintedOver (juce::Component& editor, juce::Component& host)
{
    juce::RectangleList<int> covered;
    for (auto* child : host.getChildren())
        if (child->isVisible())
            covered.add (editor.getLocalArea (&host, child->getBounds()));
    for (auto* level = &host; level != &editor; level = level->getParentComponent())
    {
        auto* parent = level->getParentComponent();
        for (int i = parent->getIndexOfChildComponent (level) + 1; i < parent->getNumChildComponents(); ++i)
            if (auto* above = parent->getChildComponent (i); above->isVisible())
                covered.add (editor.getLocalArea (parent, above->getBounds()));
    }
    return covered;
}

/** At how many pixels a picture was compared with an image, and at how many it differed. */
struct ShownImage
{
    int compared = 0;
    int different = 0;
};

/** Compares the editor's picture with `expected`, the image that the first of the host's
    layers should show, at every opaque pixel of it that nothing is painted over: not the
    host's other layers, nor its children, nor what lies above the host. */
ShownImage compareUncovered (const juce::Image& picture, juce::Component& editor, juce::Component& host,
                             const std::vector<SkinLayer>& layers, const juce::Image& expected)
{
    ShownImage result;
    if (layers.empty() || ! expected.isValid())
        return result;

    // The host's other layers lie over the first where they are not fully transparent.
    const auto underOtherLayers = [&] (juce::Point<int> inHost)
    {
        return std::any_of (layers.begin() + 1, layers.end(), [&] (const SkinLayer& layer)
        {
            const auto p = inHost - juce::Point<int> (layer.x, layer.y);
            return layer.image.getBounds().contains (p) && layer.image.getPixelAt (p.x, p.y).getAlpha() != 0;
        });
    };

    const auto covered = paintedOver (editor, host);
    for (int y = 0; y < expected.getHeight(); ++y)
        for (int x = 0; x < expected.getWidth(); ++x)
        {
            const juce::Point<int> inHost (layers[0].x + x, layers[0].y + y);
            const auto at = editor.getLocalPoint (&host, inHost);
            const auto colour = expected.getPixelAt (x, y);
            if (colour.getAlpha() != 255 || ! host.getLocalBounds().contains (inHost) || covered.containsPoint (at)
                || underOtherLayers (inHost))
                continue;
            ++result.compared;
            if (picture.getPixelAt (at.x, at.y) != colour)
                ++result.different;
        }
    return result;
}

class EditorBehaviourTest : public testing::Test
{
protected:
    void SetUp() override { editortest::resetSkinLoads(); }

    std::unique_ptr<ZORVELJQ04Editor> open() { return std::make_unique<ZORVELJQ04Editor> (processor); }

    juce::RangedAudioParameter& parameter (const char* id) { return *processor.apvts.getParameter (id); }

    void set (const char* id, float normalised)
    {
        auto& p = parameter (id);
        p.beginChangeGesture();
        p.setValueNotifyingHost (normalised);
        p.endChangeGesture();
    }

    /** A change that arrives from another thread, as host automation does. */
    void setFromHostThread (const char* id, float normalised)
    {
        auto& p = parameter (id);
        std::thread host ([&p, normalised] { p.setValueNotifyingHost (normalised); });
        host.join();
    }

    zorvel::BitmapStepper& modelSwitch (ZORVELJQ04Editor& editor) { return *editor.switches[3]; }
    zorvel::BitmapStepper& voiceSwitch (ZORVELJQ04Editor& editor) { return *editor.switches[2]; }

    ZORVELJQ04Processor processor;
};
} // namespace

TEST_F (EditorBehaviourTest, OpeningAppliesTheSkinExactlyOnce)
{
    auto editor = open();
    EXPECT_EQ (editortest::skinRebuilds(), 1);
    EXPECT_EQ (editortest::skinLoads ("SKIN_MKI_png"), 1);
    EXPECT_EQ (editortest::skinLoads ("MODEL_OPEN_MKI_png"), 1);
    EXPECT_EQ (editortest::skinLoads ("MKI_RAIL_V_RESO_png"), 1);
    EXPECT_EQ (editortest::skinLoads ("MKI_PAN_LABELS_png"), 0);
    EXPECT_EQ (editortest::skinLoads ("MKII_RAIL_V_RESO_png"), 0);

    editortest::runPendingMessages();
    EXPECT_EQ (editortest::skinRebuilds(), 1);
}

TEST_F (EditorBehaviourTest, TheEditorsOwnSwitchesRebuildTheSkinAtOnce)
{
    auto editor = open();

    uitest::click (modelSwitch (*editor), { 10.0f, 10.0f });
    EXPECT_FLOAT_EQ (parameter ("filterMode").getValue(), 1.0f);
    EXPECT_EQ (editortest::skinRebuilds(), 2);
    EXPECT_EQ (editortest::skinLoads ("SKIN_MKII_png"), 1);
    EXPECT_TRUE (editor->isMkII());
    EXPECT_FALSE (editor->resonanceSwitch->isVisible());
    EXPECT_TRUE (editor->resonanceCFader->isVisible());

    uitest::click (voiceSwitch (*editor), { 10.0f, 10.0f });
    EXPECT_FLOAT_EQ (parameter ("voiceMode").getValue(), 1.0f);
    EXPECT_EQ (editortest::skinRebuilds(), 3);
    EXPECT_EQ (editortest::skinLoads ("MKII_PAN_LABELS_png"), 1);
    EXPECT_TRUE (editor->panModeSwitch->isVisible());

    editortest::runPendingMessages();
    EXPECT_EQ (editortest::skinRebuilds(), 3);
}

TEST_F (EditorBehaviourTest, HostChangesRebuildTheSkinOnTheMessageThread)
{
    auto editor = open();

    setFromHostThread ("filterMode", 1.0f);
    EXPECT_EQ (editortest::skinRebuilds(), 1); // not yet: the update is asynchronous
    editortest::runPendingMessages();
    EXPECT_EQ (editortest::skinRebuilds(), 2);
    EXPECT_EQ (editor->panelLayer.layers[0].image.getBounds().getWidth(), 1314);
    EXPECT_TRUE (editor->vcaRankMkIISwitch->isVisible());

    setFromHostThread ("voiceMode", 1.0f);
    editortest::runPendingMessages();
    EXPECT_EQ (editortest::skinRebuilds(), 3);
    EXPECT_EQ (editor->panelLayer.layers.size(), 26u);

    setFromHostThread ("voiceMode", 0.0f);
    editortest::runPendingMessages();
    EXPECT_EQ (editortest::skinRebuilds(), 4);
    EXPECT_EQ (editor->panelLayer.layers.size(), 23u);
}

TEST_F (EditorBehaviourTest, PresetLoadsAndStateRestoresRebuildTheSkin)
{
    auto editor = open();
    auto& presets = processor.presetManager;

    const auto markII = presets.getFilteredIndices (static_cast<int> (PresetBank::MarkII), {}, {});
    ASSERT_FALSE (markII.empty());
    ASSERT_TRUE (presets.loadPreset (markII.front()));
    EXPECT_TRUE (editor->isMkII());
    EXPECT_GE (editortest::skinRebuilds(), 2);
    EXPECT_GE (editortest::skinLoads ("SKIN_MKII_png"), 1);
    EXPECT_EQ (editor->panelLayer.layers.size(), editor->isPolyMode() ? 26u : 23u);

    juce::MemoryBlock markIIState;
    processor.getStateInformation (markIIState);

    presets.loadInitPatch();
    EXPECT_FALSE (editor->isMkII());
    const auto beforeRestore = editortest::skinRebuilds();

    processor.setStateInformation (markIIState.getData(), static_cast<int> (markIIState.getSize()));
    editortest::runPendingMessages();
    EXPECT_TRUE (editor->isMkII());
    EXPECT_GT (editortest::skinRebuilds(), beforeRestore);
    EXPECT_TRUE (editor->resonanceCFader->isVisible());
}

TEST_F (EditorBehaviourTest, NoOtherParameterRebuildsTheSkin)
{
    auto editor = open();
    const auto before = editor->createComponentSnapshot (editor->getLocalBounds());

    // The four parameters without a control change nothing on screen.
    for (const auto* id : { "volume", "breathVcf", "breathVca", "thump" })
        setFromHostThread (id, 1.0f - parameter (id).getValue());
    editortest::runPendingMessages();
    const auto after = editor->createComponentSnapshot (editor->getLocalBounds());
    EXPECT_EQ (editortest::skinRebuilds(), 1);
    bool same = true;
    for (int y = 48; y < after.getHeight() && same; ++y) // the bar's modified mark may change
        for (int x = 0; x < after.getWidth() && same; ++x)
            same = before.getPixelAt (x, y) == after.getPixelAt (x, y);
    EXPECT_TRUE (same);

    for (auto* p : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
        if (ranged == nullptr || ranged->getParameterID() == "filterMode" || ranged->getParameterID() == "voiceMode")
            continue;
        set (ranged->getParameterID().toRawUTF8(), 1.0f - ranged->getValue());
        setFromHostThread (ranged->getParameterID().toRawUTF8(), 0.5f);
    }
    editortest::runPendingMessages();
    EXPECT_EQ (editortest::skinRebuilds(), 1);

    // Dragging a fader changes its parameter, not the skin.
    auto& cutoff = *editor->faders[6];
    const auto cutoffBefore = parameter ("cutoff").getValue();
    uitest::drag (cutoff, { 5.0f, 100.0f }, { { 5.0f, 60.0f } });
    EXPECT_NE (parameter ("cutoff").getValue(), cutoffBefore);
    EXPECT_EQ (editortest::skinRebuilds(), 1);
}

TEST_F (EditorBehaviourTest, SwitchingTheModelMovesTheCapsAndSwapsTheImages)
{
    auto editor = open();
    std::vector<int> markIX;
    for (auto& fader : editor->faders)
        markIX.push_back (fader->getX());
    const auto markISkin = editor->panelLayer.layers[0].image;

    set ("filterMode", 1.0f);
    for (size_t i = 0; i < editor->faders.size(); ++i)
        EXPECT_EQ (editor->faders[i]->getX(), markIX[i] + 3);
    EXPECT_FALSE (editor->panelLayer.layers[0].image == markISkin);
    for (size_t i = 1; i < editor->panelLayer.layers.size(); ++i)
        EXPECT_TRUE (editor->panelLayer.layers[i].image.isValid());
}

TEST_F (EditorBehaviourTest, TheDoorOpensThePanelAndThePanelsBackgroundClosesIt)
{
    auto editor = open();
    auto& door = editor->modelDoor;
    auto& panel = editor->modelPanel;
    EXPECT_EQ (door.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));

    // A press alone, and a press-drag-release, do nothing.
    door.mouseDown (uitest::mouseEvent (door, { 100.0f, 40.0f }, { 100.0f, 40.0f }));
    EXPECT_FALSE (panel.isVisible());
    door.mouseUp (uitest::mouseEvent (door, { 130.0f, 40.0f }, { 100.0f, 40.0f }, true));
    EXPECT_FALSE (panel.isVisible());

    // The framework finds the door under a press on the closed panel (getComponentAt is its hit test).
    const juce::Point<int> onPanel { 965 + 20, 473 + 70 };
    EXPECT_EQ (editor->content.getComponentAt (onPanel), &door);
    uitest::click (door, { 100.0f, 40.0f });
    EXPECT_TRUE (panel.isVisible());

    // Open: the background belongs to the panel, the controls to themselves, and the door
    // shows only along the margins, where a click keeps the panel open.
    EXPECT_EQ (editor->content.getComponentAt (onPanel), &panel);
    EXPECT_EQ (editor->content.getComponentAt (965 + 186, 473 + 34), editor->tuneKnob.get());
    EXPECT_EQ (editor->content.getComponentAt (964, 500), &door);
    EXPECT_EQ (editor->content.getComponentAt (1100, 470), &door);
    uitest::click (door, { 0.0f, 31.0f });
    EXPECT_TRUE (panel.isVisible());

    auto& tune = *editor->tuneKnob;
    uitest::click (tune, { 29.0f, 29.0f });
    EXPECT_TRUE (panel.isVisible());

    uitest::drag (panel, { 20.0f, 70.0f }, { { 40.0f, 70.0f } });
    EXPECT_TRUE (panel.isVisible());

    const auto valuesBefore = processor.presetManager.getParameterValues();
    uitest::click (panel, { 20.0f, 70.0f });
    EXPECT_FALSE (panel.isVisible());
    EXPECT_EQ (processor.presetManager.getParameterValues(), valuesBefore);
}

TEST_F (EditorBehaviourTest, EveryNewEditorStartsWithThePanelClosed)
{
    {
        auto editor = open();
        uitest::click (editor->modelDoor, { 10.0f, 10.0f });
        ASSERT_TRUE (editor->modelPanel.isVisible());
    }
    auto editor = open();
    EXPECT_FALSE (editor->modelPanel.isVisible());
}

TEST_F (EditorBehaviourTest, APressOnTheWheelGoesThroughTheSkin)
{
    auto editor = open();
    auto* wheel = editor->modDepthWheel.get();

    // Above the skin's window: the skin hides the wheel there but lets the press through.
    const juce::Point<int> hiddenPart { 120, 100 };
    ASSERT_TRUE (wheel->getBounds().contains (hiddenPart));
    ASSERT_FALSE (juce::Rectangle<int> (84, 147, 76, 107).contains (hiddenPart));
    EXPECT_EQ (editor->content.getComponentAt (hiddenPart), wheel);
    editor->setVisible (true);
    EXPECT_EQ (editor->getComponentAt (hiddenPart.translated (0, 48)), wheel);
    EXPECT_EQ (editor->content.getComponentAt (120, 200), wheel);
    bool forItself = true, forChildren = true;
    editor->panelLayer.getInterceptsMouseClicks (forItself, forChildren);
    EXPECT_FALSE (forItself);
    EXPECT_FALSE (forChildren);

    auto& modDepth = parameter ("modDepth");
    const auto local = (hiddenPart - wheel->getPosition()).toFloat();
    uitest::drag (*wheel, local, { local.translated (0.0f, -83.0f) });
    EXPECT_FLOAT_EQ (modDepth.getValue(), 1.0f);
}

TEST_F (EditorBehaviourTest, DiaryEventsOnOpenAndClose)
{
    set ("filterMode", 1.0f);
    auto editor = open();
    EXPECT_TRUE (editortest::diaryText (processor).contains ("editor aperto  Mk II (1.000)"));

    // Closing logs the model at that moment, before anything is destroyed.
    set ("filterMode", 0.0f);
    editor.reset();
    const auto text = editortest::diaryText (processor);
    const auto closed = text.lastIndexOf ("editor chiuso");
    ASSERT_GE (closed, 0);
    EXPECT_TRUE (text.substring (closed).startsWith ("editor chiuso  Mk I (0.000)"));
    EXPECT_GT (closed, text.lastIndexOf ("CAMBIO modello  Mk I (0.000)"));

    set ("filterMode", 0.0f);
    editor = open();
    EXPECT_TRUE (editortest::diaryText (processor).contains ("editor aperto  Mk I (0.000)"));
}

TEST_F (EditorBehaviourTest, TheBarFollowsTheModel)
{
    auto editor = open();
    EXPECT_FALSE (editor->presetBar.mkII);
    set ("filterMode", 1.0f);
    EXPECT_TRUE (editor->presetBar.mkII);
    EXPECT_EQ (editor->presetBar.accent, juce::Colour (0xFF5CC8C0));
    setFromHostThread ("filterMode", 0.0f);
    editortest::runPendingMessages();
    EXPECT_EQ (editor->presetBar.accent, juce::Colour (0xFF8FA9E0));
}

TEST_F (EditorBehaviourTest, PicturesForReview)
{
    // Each picture is also checked: wherever the skin is not painted over, it shows the embedded
    // skin image of its model, pixel for pixel (the two models' skins differ everywhere).
    constexpr int kMostOfThePanel = 1314 * 562 / 2;
    {
        auto editor = open();
        const auto file = editortest::saveScreenshot (*editor, "editor-mark-i-mono");
        EXPECT_TRUE (file.existsAsFile());

        // The synth panel is drawn everywhere below the bar: no black left uncovered.
        const auto image = editor->createComponentSnapshot (editor->getLocalBounds());
        EXPECT_NE (image.getPixelAt (657, 48 + 281), juce::Colour (0xFF000000));

        const auto skin = compareUncovered (image, *editor, editor->panelLayer, editor->panelLayer.layers,
                                            embeddedImage ("SKIN_MKI_png"));
        EXPECT_GT (skin.compared, kMostOfThePanel);
        EXPECT_EQ (skin.different, 0);
    }
    {
        set ("filterMode", 1.0f);
        set ("voiceMode", 1.0f);
        auto editor = open();
        uitest::click (editor->modelDoor, { 100.0f, 40.0f });
        EXPECT_TRUE (editortest::saveScreenshot (*editor, "editor-mark-ii-poly-model-panel").existsAsFile());

        const auto image = editor->createComponentSnapshot (editor->getLocalBounds());
        const auto skin = compareUncovered (image, *editor, editor->panelLayer, editor->panelLayer.layers,
                                            embeddedImage ("SKIN_MKII_png"));
        EXPECT_GT (skin.compared, kMostOfThePanel);
        EXPECT_EQ (skin.different, 0);

        // The open model panel likewise shows its own background around its controls.
        const auto panel = compareUncovered (image, *editor, editor->modelPanel, editor->modelPanel.layers,
                                             embeddedImage ("MODEL_OPEN_MKII_png"));
        EXPECT_GT (panel.compared, editor->modelPanel.getWidth() * editor->modelPanel.getHeight() / 2);
        EXPECT_EQ (panel.different, 0);
    }
    {
        auto editor = open();
        const auto panel = editor->content.getBounds();
        const auto closed = editor->createComponentSnapshot (panel);
        editor->presetBar.toggleBrowser();
        ASSERT_TRUE (editor->presetBar.browser.isVisible());
        EXPECT_TRUE (editor->presetBar.dismiss.isVisible());
        EXPECT_TRUE (editortest::saveScreenshot (*editor, "editor-browser-open").existsAsFile());

        // Below the bar the open browser covers its own area and nothing else: the overlay
        // that catches presses around it is transparent.
        const auto browser = editor->presetBar.browser.getBounds().getIntersection (panel) - panel.getPosition();
        const auto changes = uitest::changesBetween (closed, editor->createComponentSnapshot (panel), browser);
        EXPECT_GT (changes.inside, browser.getWidth() * browser.getHeight() / 2);
        EXPECT_EQ (changes.outside, 0);
    }
}
