// The skin painter draws each control's labels and scales around its own copy of the panel's
// places: they must be the places where the editor puts the controls.
#include <gtest/gtest.h>

#include "SkinLayout.h"
#include "editor/PanelLayout.h"

#include <algorithm>
#include <cstring>

namespace
{
// Looks up a control by its id and returns a pointer into the table, or nullptr when no entry has
// it. The ids are C strings, so strcmp compares their text; comparing the pointers would depend on
// where each table's literals are stored.
template <typename Table>
const auto* findById (const Table& table, const char* id)
{
    const auto found = std::find_if (table.begin(), table.end(), [id] (const auto& e) { return std::strcmp (e.id, id) == 0; });
    return found == table.end() ? nullptr : &*found;
}
} // namespace

TEST (SkinArtLayout, FadersAndSwitchesArePaintedWhereTheEditorPutsThem)
{
    // Equal sizes come first because the loop searches in one direction only: with unique ids,
    // equal counts and every painted id found, the editor has no fader the art lacks.
    ASSERT_EQ (skin::kFaders.size(), kFaderLayout.size());
    for (const auto& art : skin::kFaders)
    {
        const auto* control = findById (kFaderLayout, art.id);
        // This has to stop the test, since the next line dereferences the pointer.
        ASSERT_NE (control, nullptr) << art.id;
        EXPECT_EQ (art.x, control->x) << art.id;
    }
    EXPECT_EQ (skin::kFaderRailTop, panel::kFaderRailY);

    ASSERT_EQ (skin::kSwitches.size(), kSwitchLayout.size());
    for (const auto& art : skin::kSwitches)
    {
        const auto* control = findById (kSwitchLayout, art.id);
        ASSERT_NE (control, nullptr) << art.id;
        EXPECT_EQ (art.x, control->x) << art.id;
        EXPECT_EQ (art.y, control->y) << art.id;
    }
}

TEST (SkinArtLayout, SmallControlsTheWheelAndTheModelPanelMatch)
{
    // The two sides use different point types, so the coordinates are compared one by one.
    const auto same = [] (skin::Place art, juce::Point<int> control) { return art.x == control.x && art.y == control.y; };
    EXPECT_TRUE (same (skin::kGlideReleaseRail, { kGlideReleaseLayout[0].x, kGlideReleaseLayout[0].y }));
    EXPECT_TRUE (same (skin::kKeyTrackRail, panel::kKeyTrackRail));
    EXPECT_TRUE (same (skin::kPanModeRail, panel::kPanModeRail));
    EXPECT_TRUE (same (skin::kSpreadRail, panel::kSpreadRail));
    EXPECT_TRUE (same (skin::kWheel, panel::kWheelOrigin));
    EXPECT_TRUE (same (skin::kNoiseFloorRail, panel::kNoiseFloorRail));
    EXPECT_TRUE (same (skin::kHighPassRail, panel::kHighPassRail));
    EXPECT_EQ (skin::kResonanceX, panel::kResonanceRail.x);
    EXPECT_EQ (skin::kResonanceHighCapY, panel::kResonanceHighY);
    EXPECT_EQ (skin::kResonanceLowCapY, panel::kResonanceLowY);
    EXPECT_EQ (juce::Rectangle<int> (skin::kDoorX, skin::kDoorY, skin::kDoorWidth, skin::kDoorHeight), panel::kModelDoorBounds);
    EXPECT_EQ (juce::Rectangle<int> (skin::kModelPanelX, skin::kModelPanelY, skin::kModelPanelWidth, skin::kModelPanelHeight),
               panel::kModelPanelBounds);
    // The length comes from the skin's three offsets alone, so the editor's table needs at least
    // three entries.
    EXPECT_TRUE (std::equal (skin::kSmallStepOffsets.begin(), skin::kSmallStepOffsets.end(), kSwitchStepOffsets.begin()));
}
