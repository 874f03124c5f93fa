// The editor's structure: sizes, z-orders, the skin's layers, every control's bounds and
// visibility in both models and voice modes, and a parameter tree without some ids.
#include <gtest/gtest.h>

#include "ControlTestSupport.h"
#include "EditorTestSupport.h"

using Rect = juce::Rectangle<int>;

namespace
{
// GoogleTest builds a new fixture for each test, so parameter changes in one test never reach the
// next. Only the image load counts outlive a test, and SetUp clears those.
class EditorLayoutTest : public testing::Test
{
protected:
    // The counts sit in a static map of the test program, so loads from an earlier test would
    // otherwise be added to this one's.
    void SetUp() override { editortest::resetSkinLoads(); }

    // The editor is built on the processor's own tree. The caller keeps it as a local, which ends
    // it before the fixture destroys the processor it refers to.
    std::unique_ptr<ZORVELJQ04Editor> open() { return std::make_unique<ZORVELJQ04Editor> (processor); }

    // Takes the normalised 0 to 1 value, not the parameter's own range, and wraps the change in a
    // gesture as a user's edit would be. The id must exist, because getParameter returns null for
    // an unknown one. Tests read the editor straight after this call, so they rely on it having
    // reacted by the time set returns.
    void set (const char* id, float normalised)
    {
        auto* parameter = processor.apvts.getParameter (id);
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (normalised);
        parameter->endChangeGesture();
    }

    // Works with or without an open editor: called before open() it tests construction, called
    // after it tests the reaction to a change.
    void setModelAndVoiceMode (bool mkII, bool poly)
    {
        set ("filterMode", mkII ? 1.0f : 0.0f);
        set ("voiceMode", poly ? 1.0f : 0.0f);
    }

    // As a fixture member it outlives the editors, which are locals of the test bodies.
    ZORVELJQ04Processor processor;
};

// JUCE keeps children from back to front, so the position in the result is the z-order. The copy
// into a std::vector lets a test compare the whole order with one EXPECT_EQ.
std::vector<juce::Component*> childrenOf (juce::Component& parent)
{
    std::vector<juce::Component*> children;
    for (auto* child : parent.getChildren())
        children.push_back (child);
    return children;
}
} // namespace

// Bounds are relative to each component's parent. The bar's 48 rows and the content's 562 add up
// to the editor's 610. The popups are children of the editor, not of the bar, so their y of 44
// makes them overlap the bar's last 4 rows.
TEST_F (EditorLayoutTest, FixedSizeWithTheBarAboveThePanel)
{
    auto editor = open();
    EXPECT_EQ (editor->getBounds(), Rect (0, 0, 1314, 610));
    EXPECT_FALSE (editor->isResizable());
    EXPECT_EQ (editor->presetBar.getBounds(), Rect (0, 0, 1314, 48));
    EXPECT_EQ (editor->content.getBounds(), Rect (0, 48, 1314, 562));
    EXPECT_EQ (editor->presetBar.dismiss.getBounds(), Rect (0, 0, 1314, 610));
    EXPECT_EQ (editor->presetBar.browser.getBounds(), Rect (112, 44, 760, 312));
    EXPECT_EQ (editor->presetBar.saveDialog.getBounds(), Rect (269, 44, 380, 232));
    EXPECT_EQ (editor->presetBar.aboutPanel.getBounds(), Rect (1002, 44, 300, 186));
    EXPECT_EQ (editor->panelLayer.getBounds(), Rect (0, 0, 1314, 562));
    // The door ends exactly at the lower edge of the content, 469 + 93 = 562. The model panel lies
    // inside the door's area with one pixel free at the left and right: 965 to 1261 within 964 to
    // 1262.
    EXPECT_EQ (editor->modelDoor.getBounds(), Rect (964, 469, 298, 93));
    EXPECT_EQ (editor->modelPanel.getBounds(), Rect (965, 473, 296, 86));
}

TEST_F (EditorLayoutTest, ZOrdersOfEditorPanelAndModelPanel)
{
    auto editor = open();
    auto& e = *editor;

    const auto top = childrenOf (e);
    // Stops the test before the iterator ranges below could run past the end. More than six
    // children are allowed, because the tooltip window is a child too.
    ASSERT_GE (top.size(), 6u);
    const std::vector<juce::Component*> expectedTop { &e.content, &e.presetBar, &e.presetBar.dismiss, &e.presetBar.browser,
                                                      &e.presetBar.saveDialog, &e.presetBar.aboutPanel };
    EXPECT_EQ (std::vector<juce::Component*> (top.begin(), top.begin() + 6), expectedTop);
    // Skips content and presetBar, the first two entries; the other four are popups and start
    // hidden.
    for (auto* popup : std::vector<juce::Component*> (top.begin() + 2, top.begin() + 6))
        EXPECT_FALSE (popup->isVisible());

    // The tooltip window belongs to the bar and is the editor's hidden child.
    ASSERT_NE (e.presetBar.tooltipWindow, nullptr);
    EXPECT_EQ (e.presetBar.tooltipWindow->getParentComponent(), &e);
    EXPECT_FALSE (e.presetBar.tooltipWindow->isVisible());

    // The wheel comes before panelLayer, so the panel is painted over it, while all other controls
    // lie in front of the panel.
    std::vector<juce::Component*> expectedPanel { e.modDepthWheel.get(), &e.panelLayer };
    for (auto& fader : e.faders)
        expectedPanel.push_back (fader.get());
    expectedPanel.push_back (e.resonanceSwitch.get());
    expectedPanel.push_back (e.resonanceCFader.get());
    for (auto& stepper : e.switches)
        expectedPanel.push_back (stepper.get());
    expectedPanel.push_back (e.smallSwitches[0].get());
    // modelDoor and modelPanel come last, which puts them in front of the panel's controls.
    expectedPanel.insert (expectedPanel.end(), { e.panModeSwitch.get(), e.vcfKeyTrackSwitch.get(), e.spreadFader.get(),
                                                 &e.modelDoor, &e.modelPanel });
    EXPECT_EQ (childrenOf (e.content), expectedPanel);

    // Both vcaRank switches are children in either model; visibility decides which one is shown.
    const std::vector<juce::Component*> expectedModelPanel { e.noiseFloorSwitch.get(), e.vcaRankMkISwitch.get(),
                                                             e.vcaRankMkIISwitch.get(), e.tuneKnob.get(), e.ageKnob.get() };
    EXPECT_EQ (childrenOf (e.modelPanel), expectedModelPanel);
    EXPECT_FALSE (e.modelPanel.isVisible());
    EXPECT_TRUE (e.modelDoor.isVisible());
}

TEST_F (EditorLayoutTest, EveryParameterWithAControlHasOne)
{
    auto editor = open();
    // The sizes are asserted first because smallSwitches[0] is read below.
    ASSERT_EQ (editor->faders.size(), 13u);
    ASSERT_EQ (editor->switches.size(), 6u);
    ASSERT_EQ (editor->smallSwitches.size(), 1u);
    for (auto& fader : editor->faders)
        EXPECT_NE (fader, nullptr);
    for (auto& stepper : editor->switches)
        EXPECT_NE (stepper, nullptr);
    for (auto* control : std::initializer_list<juce::Component*> {
             editor->modDepthWheel.get(), editor->smallSwitches[0].get(), editor->panModeSwitch.get(),
             editor->noiseFloorSwitch.get(), editor->vcfKeyTrackSwitch.get(), editor->spreadFader.get(),
             editor->resonanceSwitch.get(), editor->resonanceCFader.get(), editor->tuneKnob.get(), editor->ageKnob.get(),
             editor->vcaRankMkISwitch.get(), editor->vcaRankMkIISwitch.get() })
        EXPECT_NE (control, nullptr);

    // vcfKeyTune has no control of its own. The key-track switch carries it as a second parameter
    // with a second attachment.
    EXPECT_EQ (editor->vcfKeyTrackSwitch->secondParameter, processor.apvts.getParameter ("vcfKeyTune"));
    EXPECT_NE (editor->vcfKeyTrackSwitch->secondAttachment, nullptr);
}

TEST_F (EditorLayoutTest, SkinLayersPerModelAndVoiceMode)
{
    struct Case { bool mkII; bool poly; size_t layers; };
    // Mono has 23 layers: the skin, 13 fader rails, the resonance rail, 6 switch images and 2
    // small switch images. Poly adds the pan labels at index 1 and two images at the end, which
    // gives 26.
    for (const auto c : { Case { false, false, 23 }, Case { true, false, 23 }, Case { false, true, 26 }, Case { true, true, 26 } })
    {
        setModelAndVoiceMode (c.mkII, c.poly);
        auto editor = open();
        const auto& layers = editor->panelLayer.layers;
        SCOPED_TRACE (juce::String ("Mark ") + (c.mkII ? "II " : "I ") + (c.poly ? "poly" : "mono"));
        // An assertion, since the fixed indices below are valid only for this count.
        ASSERT_EQ (layers.size(), c.layers);
        EXPECT_EQ (editor->modelPanel.layers.size(), 3u);

        // loadSkinImage returns an invalid image for a resource it can't find, so a misspelt name
        // shows up here.
        for (const auto& layer : layers)
            EXPECT_TRUE (layer.image.isValid()) << layer.x << ", " << layer.y;
        EXPECT_EQ (layers[0].image.getBounds(), Rect (0, 0, 1314, 562));

        // The fader rails follow the skin (and, in poly, the pan labels) in table order.
        const size_t firstRail = c.poly ? 2 : 1;
        for (size_t i = 0; i < kFaderLayout.size(); ++i)
            EXPECT_EQ (juce::Point<int> (layers[firstRail + i].x, layers[firstRail + i].y), juce::Point<int> (kFaderLayout[i].x, 108));
        // The resonance rail follows the 13 fader rails, so it is layer 14 in mono and layer 15 in
        // poly.
        const auto& resonanceRail = layers[firstRail + 13];
        EXPECT_EQ (juce::Point<int> (resonanceRail.x, resonanceRail.y), juce::Point<int> (752, 108));
        for (size_t i = 0; i < kSwitchLayout.size(); ++i)
            EXPECT_EQ (juce::Point<int> (layers[firstRail + 14 + i].x, layers[firstRail + 14 + i].y),
                       juce::Point<int> (kSwitchLayout[i].x, kSwitchLayout[i].y));
        // Offsets 20 and 21 are the glideRelease and vcfKeyTrack images, after the 6 switches. In
        // mono they are layers 21 and 22, the last two.
        EXPECT_EQ (juce::Point<int> (layers[firstRail + 20].x, layers[firstRail + 20].y), juce::Point<int> (319, 347));
        EXPECT_EQ (juce::Point<int> (layers[firstRail + 21].x, layers[firstRail + 21].y), juce::Point<int> (673, 347));
        if (c.poly)
        {
            // These are the images under panMode and spread. Their indices are absolute because
            // they exist only in poly, where the layer before them is 2 + 21 = 23.
            EXPECT_EQ (juce::Point<int> (layers[24].x, layers[24].y), juce::Point<int> (423, 389));
            EXPECT_EQ (juce::Point<int> (layers[25].x, layers[25].y), juce::Point<int> (553, 389));
        }

        const auto& panelLayers = editor->modelPanel.layers;
        EXPECT_EQ (panelLayers[0].image.getBounds(), Rect (0, 0, 296, 86));
        EXPECT_EQ (juce::Point<int> (panelLayers[1].x, panelLayers[1].y), juce::Point<int> (46, 10));
        EXPECT_EQ (juce::Point<int> (panelLayers[2].x, panelLayers[2].y), juce::Point<int> (90, 10));
    }
}

// juce::Image compares by shared pixel data, not by content. The equality after the change to Mark
// II holds because the image cache hands out the same image for the same resource. In mono, layer
// 14 is the resonance rail and layer 1 the first fader rail.
TEST_F (EditorLayoutTest, TheMarkIResonanceRailHasItsOwnImage)
{
    setModelAndVoiceMode (false, false);
    auto editor = open();
    const auto& layers = editor->panelLayer.layers;
    EXPECT_FALSE (layers[14].image == layers[1].image);

    set ("filterMode", 1.0f);
    EXPECT_TRUE (editor->panelLayer.layers[14].image == editor->panelLayer.layers[1].image);
}

namespace
{
// The control is named by its parameter id, and its bounds are relative to its parent. The
// noiseFloor, vcaRank, tune and age entries therefore count from the corner of modelPanel, the
// others from that of content.
struct BoundsCase
{
    const char* control;
    Rect markI;
    Rect markII;
};

// Tries the two layout tables first, where the table index is also the index of the control, then
// the controls held one by one. An unknown id makes at() throw, which fails the test. It
// dereferences what it finds, so it needs an editor with all its controls.
Rect boundsOf (ZORVELJQ04Editor& e, const juce::String& control)
{
    for (size_t i = 0; i < kFaderLayout.size(); ++i)
        if (control == kFaderLayout[i].id)
            return e.faders[i]->getBounds();
    for (size_t i = 0; i < kSwitchLayout.size(); ++i)
        if (control == kSwitchLayout[i].id)
            return e.switches[i]->getBounds();

    const std::map<juce::String, juce::Component*> named {
        { "modDepth", e.modDepthWheel.get() },         { "resonance", e.resonanceSwitch.get() },
        { "resonanceC", e.resonanceCFader.get() },     { "glideRelease", e.smallSwitches[0].get() },
        { "vcfKeyTrack", e.vcfKeyTrackSwitch.get() },  { "panMode", e.panModeSwitch.get() },
        { "spread", e.spreadFader.get() },             { "noiseFloor", e.noiseFloorSwitch.get() },
        { "vcaRankMkI", e.vcaRankMkISwitch.get() },    { "vcaRankMkII", e.vcaRankMkIISwitch.get() },
        { "tune", e.tuneKnob.get() },                  { "age", e.ageKnob.get() },
    };
    return named.at (control)->getBounds();
}
} // namespace

TEST_F (EditorLayoutTest, EveryControlsBoundsInBothModels)
{
    std::vector<BoundsCase> cases {
        { "modDepth", { 84, 64, 77, 290 }, { 84, 64, 77, 290 } },
        { "resonance", { 746, 108, 20, 216 }, { 749, 108, 17, 216 } },
        { "resonanceC", { 746, 101, 20, 232 }, { 749, 101, 17, 228 } },
        { "glideRelease", { 316, 344, 38, 17 }, { 316, 344, 38, 17 } },
        { "vcfKeyTrack", { 670, 344, 59, 17 }, { 670, 344, 59, 17 } },
        { "panMode", { 420, 386, 17, 57 }, { 420, 386, 17, 57 } },
        { "spread", { 550, 386, 17, 57 }, { 550, 386, 17, 57 } },
        { "noiseFloor", { 43, 7, 17, 50 }, { 43, 7, 17, 50 } },
        { "vcaRankMkI", { 87, 7, 17, 57 }, { 87, 7, 17, 57 } },
        { "vcaRankMkII", { 87, 7, 17, 57 }, { 87, 7, 17, 57 } },
        { "tune", { 157, 5, 58, 58 }, { 156, 4, 60, 60 } },
        { "age", { 221, 5, 58, 58 }, { 220, 4, 60, 60 } },
    };
    for (const auto& fader : kFaderLayout)
        cases.push_back ({ fader.id, { fader.x - 6, 101, 20, 232 }, { fader.x - 3, 101, 17, 228 } });
    for (const auto& stepper : kSwitchLayout)
        cases.push_back ({ stepper.id, { stepper.x - 4, stepper.y - 2, 92, 21 }, { stepper.x - 4, stepper.y - 2, 92, 21 } });

    for (const auto mkII : { false, true })
    {
        // Bounds do not depend on the voice mode: hidden controls get theirs too.
        for (const auto poly : { false, true })
        {
            setModelAndVoiceMode (mkII, poly);
            auto editor = open();
            for (const auto& c : cases)
                EXPECT_EQ (boundsOf (*editor, c.control), mkII ? c.markII : c.markI)
                    << c.control << (mkII ? " Mark II" : " Mark I") << (poly ? " poly" : " mono");
        }
    }

    // Two examples spelt out: the first fader and the first switch.
    setModelAndVoiceMode (false, false);
    auto editor = open();
    EXPECT_EQ (editor->faders[0]->getBounds(), Rect (228, 101, 20, 232));
    EXPECT_EQ (editor->switches[0]->getBounds(), Rect (76, 419, 92, 21));
    // The editor stays open here, so this checks that a model change lays the faders out again,
    // which the loop above does not.
    set ("filterMode", 1.0f);
    EXPECT_EQ (editor->faders[0]->getBounds(), Rect (231, 101, 17, 228));
}

TEST_F (EditorLayoutTest, VisibilityPerModelAndVoiceMode)
{
    auto editor = open();
    for (const auto mkII : { false, true })
        for (const auto poly : { false, true })
        {
            // Reached by changing the parameters under an open editor, both ways round.
            setModelAndVoiceMode (mkII, poly);
            SCOPED_TRACE (juce::String ("Mark ") + (mkII ? "II " : "I ") + (poly ? "poly" : "mono"));
            // The two resonance controls occupy the same place on the panel, so exactly one of
            // them may be visible.
            EXPECT_EQ (editor->resonanceSwitch->isVisible(), ! mkII);
            EXPECT_EQ (editor->resonanceCFader->isVisible(), mkII);
            // isVisible reads the component's own flag and not its parent's, so these results hold
            // although modelPanel is closed.
            EXPECT_EQ (editor->vcaRankMkISwitch->isVisible(), ! mkII);
            EXPECT_EQ (editor->vcaRankMkIISwitch->isVisible(), mkII);
            EXPECT_EQ (editor->panModeSwitch->isVisible(), poly);
            EXPECT_EQ (editor->spreadFader->isVisible(), poly);
            EXPECT_EQ (editor->panelLayer.layers.size(), poly ? 26u : 23u);
            for (auto& fader : editor->faders)
                EXPECT_TRUE (fader->isVisible());
            for (auto& stepper : editor->switches)
                EXPECT_TRUE (stepper->isVisible());
            EXPECT_TRUE (editor->smallSwitches[0]->isVisible());
            EXPECT_TRUE (editor->vcfKeyTrackSwitch->isVisible());
            EXPECT_TRUE (editor->modDepthWheel->isVisible());
        }
}

TEST_F (EditorLayoutTest, PolyShowsThePanControlsWithoutTouchingTheirValues)
{
    // Set before the editor opens, so neither creating the controls nor showing and hiding them
    // may write a value back. Both numbers are read back exactly, so the parameters must be able
    // to hold them without snapping to another step.
    set ("panMode", 0.5f);
    set ("spread", 0.25f);
    auto editor = open();
    set ("voiceMode", 1.0f);
    set ("voiceMode", 0.0f);
    EXPECT_FLOAT_EQ (processor.apvts.getParameter ("panMode")->getValue(), 0.5f);
    EXPECT_FLOAT_EQ (processor.apvts.getParameter ("spread")->getValue(), 0.25f);
}

TEST_F (EditorLayoutTest, KeyTrackSwitchShowsBothParameters)
{
    auto editor = open();
    auto& keyTrack = *editor->vcfKeyTrackSwitch;
    struct Case { float track; float tune; int position; };
    // Position 0 is tracking off, 1 is tracking on without tune, and 2 is both on. The last case
    // shows that a track value of 0.3 still counts as off.
    for (const auto c : { Case { 0.0f, 0.0f, 0 }, Case { 1.0f, 0.0f, 1 }, Case { 1.0f, 1.0f, 2 }, Case { 0.3f, 0.0f, 0 } })
    {
        set ("vcfKeyTrack", c.track);
        set ("vcfKeyTune", c.tune);
        EXPECT_EQ (keyTrack.currentPosition(), c.position) << c.track << ", " << c.tune;
    }
}

// The positions run against the value: on is position 0, at the left, and off is position 1. The
// click at x = 5 of 38 hits the position the switch already shows, and it must still move to the
// other one.
TEST_F (EditorLayoutTest, GlideReleaseClickOnTheLeftPositionTurnsItOff)
{
    set ("glideRelease", 1.0f);
    auto editor = open();
    auto& glideRelease = *editor->smallSwitches[0];
    EXPECT_EQ (glideRelease.currentPosition(), 0);

    uitest::click (glideRelease, { 5.0f, 8.0f });
    EXPECT_FLOAT_EQ (processor.apvts.getParameter ("glideRelease")->getValue(), 0.0f);
    EXPECT_EQ (glideRelease.currentPosition(), 1);
}

//==============================================================================
namespace
{
// Opens editors on a copy of the parameter tree that lacks chosen ids, while the processor keeps
// its full set.
class PartialTreeTest : public EditorLayoutTest
{
protected:
    // The tree is kept in the fixture because the returned editor refers to it. A second call
    // replaces it, so the editor from the first call must be gone by then.
    std::unique_ptr<ZORVELJQ04Editor> openWithout (const juce::StringArray& ids)
    {
        partial = std::make_unique<editortest::PartialTree> (processor, ids);
        return std::make_unique<editortest::EditorOnTree> (processor, partial->tree);
    }

    // Destroyed after the test's local editor and before the base fixture's processor.
    std::unique_ptr<editortest::PartialTree> partial;
};
} // namespace

TEST_F (PartialTreeTest, MissingControlsLeaveTheLayoutInPlace)
{
    const auto full = open();
    // Takes a control away from each group: wave and egLoop account for faders[4] and switches[5].
    // Without modDepth the wheel behind the panel is gone too, so panelLayer moves from child 1 to
    // child 0.
    const auto editor = openWithout ({ "glideRelease", "wave", "egLoop", "resonanceC", "vcfKeyTune", "age", "modDepth" });

    // A missing control leaves a null entry instead of shortening the list, so the indices still
    // match the layout tables.
    ASSERT_EQ (editor->faders.size(), 13u);
    ASSERT_EQ (editor->switches.size(), 6u);
    ASSERT_EQ (editor->smallSwitches.size(), 1u);
    EXPECT_EQ (editor->smallSwitches[0], nullptr);
    EXPECT_EQ (editor->faders[4], nullptr);
    EXPECT_EQ (editor->switches[5], nullptr);
    EXPECT_EQ (editor->resonanceCFader, nullptr);
    EXPECT_EQ (editor->ageKnob, nullptr);
    EXPECT_EQ (editor->modDepthWheel, nullptr);

    // The key-track switch drives vcfKeyTrack alone.
    ASSERT_NE (editor->vcfKeyTrackSwitch, nullptr);
    EXPECT_EQ (editor->vcfKeyTrackSwitch->secondParameter, nullptr);
    EXPECT_EQ (editor->vcfKeyTrackSwitch->secondAttachment, nullptr);

    // The rails are all drawn and every other control keeps its place.
    EXPECT_EQ (editor->panelLayer.layers.size(), 23u);
    for (size_t i = 0; i < 13; ++i)
    {
        // Skips the empty entry 4.
        if (editor->faders[i] != nullptr)
        {
            EXPECT_EQ (editor->faders[i]->getBounds(), full->faders[i]->getBounds()) << kFaderLayout[i].id;
        }
    }
    // Stops at 5 because switches[5] is null in this editor.
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ (editor->switches[i]->getBounds(), full->switches[i]->getBounds()) << kSwitchLayout[i].id;
    EXPECT_EQ (editor->tuneKnob->getBounds(), full->tuneKnob->getBounds());
    EXPECT_EQ (editor->vcfKeyTrackSwitch->getBounds(), full->vcfKeyTrackSwitch->getBounds());

    // The remaining children keep their relative order.
    EXPECT_EQ (editor->content.getChildComponent (0), &editor->panelLayer);
    // Four of the usual five children, since ageKnob is missing.
    EXPECT_EQ (editor->modelPanel.getNumChildComponents(), 4);
}

TEST_F (PartialTreeTest, WithoutModelAndVoiceModeTheEditorShowsMarkIMono)
{
    // The processor is put in Mark II poly on purpose: the editor must fall back to its own
    // default and not pick up these values.
    set ("filterMode", 1.0f);
    set ("voiceMode", 1.0f);
    // Counting starts here, so the loads checked below are those of opening the editor.
    editortest::resetSkinLoads();
    const auto editor = openWithout ({ "filterMode", "voiceMode" });

    EXPECT_EQ (editor->filterModeAttachment, nullptr);
    EXPECT_EQ (editor->voiceModeAttachment, nullptr);
    EXPECT_FALSE (editor->isMkII());
    EXPECT_FALSE (editor->isPolyMode());
    EXPECT_EQ (editortest::skinRebuilds(), 1);
    EXPECT_EQ (editortest::skinLoads ("SKIN_MKI_png"), 1);
    EXPECT_EQ (editor->panelLayer.layers.size(), 23u);
    // Entries 2 and 3 are the steppers of the two missing parameters themselves.
    EXPECT_EQ (editor->switches[2], nullptr);
    EXPECT_EQ (editor->switches[3], nullptr);
    EXPECT_TRUE (editor->resonanceSwitch->isVisible());
    EXPECT_FALSE (editor->panModeSwitch->isVisible());
}

// vcfKeyTune is still in the tree, but it can't bring up the switch alone. The layer count stays
// at 23, so the switch's image is drawn without it.
TEST_F (PartialTreeTest, WithoutKeyTrackThereIsNoKeyTrackSwitch)
{
    const auto editor = openWithout ({ "vcfKeyTrack" });
    EXPECT_EQ (editor->vcfKeyTrackSwitch, nullptr);
    EXPECT_EQ (editor->panelLayer.layers.size(), 23u);
}
