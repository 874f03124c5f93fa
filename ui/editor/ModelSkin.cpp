// The synth panel's dress for the current model and voice mode.
#include "editor/PluginEditor.h"

#include "SkinImage.h"

namespace
{
/** The rectangle at `origin` with the image's size (empty for a null image). */
juce::Rectangle<int> areaSizedLike (juce::Point<int> origin, const juce::Image& image)
{
    return { origin.x, origin.y, image.getWidth(), image.getHeight() };
}

/** A three-way vertical switch on a small rail: values 0, 0.5 and 1 from top to bottom. */
std::vector<zorvel::StepperPosition> threeWayVertical (juce::Point<int> rail)
{
    // For a rail at (423, 389) the cap's places are (420, 386) for 0, (420, 406) for 0.5 and (420,
    // 426) for 1.
    std::vector<zorvel::StepperPosition> positions;
    for (size_t k = 0; k < kSwitchStepOffsets.size(); ++k)
        positions.push_back ({ rail.x - 3, rail.y + kSwitchStepOffsets[k], 0.5f * static_cast<float> (k), 0.0f });
    return positions;
}
} // namespace

// Loads the pictures for the current model and hands them to the layers and controls. It can run
// again after a change of model or voice mode, since layer lists are replaced whole and each
// setCap overwrites the previous cap and bounds. Controls that are null are passed over.
void ZORVELJQ04Editor::applyModelSkin()
{
    const auto mkII = isMkII();
    const auto poly = isPolyMode();
    const juce::String prefix = mkII ? "MKII" : "MKI";

    presetBar.setModel (mkII);

    const auto railV = loadSkinImage (prefix, "RAIL_V");
    const auto railH = loadSkinImage (prefix, "RAIL_H");
    const auto railSmallH = loadSkinImage (prefix, "RAIL_SMALL_H");
    const auto railSmallV = loadSkinImage (prefix, "RAIL_SMALL_V");

    std::vector<SkinLayer> skin;
    // The model prefix is the second argument here, not the first as for the rails.
    skin.push_back ({ loadSkinImage ("SKIN", prefix), 0, 0 });
    if (poly)
        skin.push_back ({ loadSkinImage (prefix, "PAN_LABELS"), 0, 0 });
    for (const auto& record : kFaderLayout)
        skin.push_back ({ railV, record.x, panel::kFaderRailY });
    skin.push_back ({ mkII ? railV : loadSkinImage (prefix, "RAIL_V_RESO"), panel::kResonanceRail.x, panel::kResonanceRail.y });
    for (const auto& record : kSwitchLayout)
        skin.push_back ({ railH, record.x, record.y });
    // Just the first entry gets a rail here, while the cap loop below runs over smallSwitches. A
    // second entry in the table would need its own layer.
    const auto& glideRelease = kGlideReleaseLayout[0];
    skin.push_back ({ railSmallH, glideRelease.x, glideRelease.y });
    const auto railSmallH3 = loadSkinImage (prefix, "RAIL_SMALL_H3");
    skin.push_back ({ railSmallH3, panel::kKeyTrackRail.x, panel::kKeyTrackRail.y });
    // These two rails come and go with the pan mode switch and spread fader, which are shown in
    // poly mode alone.
    if (poly)
    {
        skin.push_back ({ railSmallV, panel::kPanModeRail.x, panel::kPanModeRail.y });
        skin.push_back ({ railSmallV, panel::kSpreadRail.x, panel::kSpreadRail.y });
    }

    panelLayer.layers = std::move (skin);
    panelLayer.repaint();

    const auto capV = loadSkinImage (prefix, "CAP_V");
    const auto capOffset = mkII ? panel::kFaderCapOffsetMkII : panel::kFaderCapOffsetMkI;
    // A fader and its layout record share an index, so the two arrays must keep the same order and
    // faders must not outgrow the table.
    for (size_t i = 0; i < faders.size(); ++i)
        if (faders[i] != nullptr)
            faders[i]->setCap (capV, kFaderLayout[i].x, capOffset);

    const auto resonanceCapX = panel::kResonanceRail.x + capOffset;
    if (resonanceSwitch != nullptr)
    {
        // Value 1 is the upper place, y 153, and value 0 the lower, y 186.
        resonanceSwitch->setCap (capV,
                                 { { resonanceCapX, panel::kResonanceLowY, 0.0f, 0.0f },
                                   { resonanceCapX, panel::kResonanceHighY, 1.0f, 0.0f } },
                                 areaSizedLike (panel::kResonanceRail, railV));
        // This switch and the fader below lie on the same rail. Both are dressed for either model,
        // and visibility decides which one the user can see and press.
        resonanceSwitch->setVisible (! mkII);
    }

    if (resonanceCFader != nullptr)
    {
        resonanceCFader->setCap (capV, panel::kResonanceRail.x, capOffset);
        resonanceCFader->setVisible (mkII);
    }

    const auto capH = loadSkinImage (prefix, "CAP_H");
    for (size_t i = 0; i < switches.size(); ++i)
    {
        if (switches[i] == nullptr)
            continue;

        const auto& record = kSwitchLayout[i];
        // The rail at (80, 421) puts the cap at (76, 419) for 0 and at (98, 419) for 1.
        switches[i]->setCap (capH,
                             { { record.x - 4, record.y - 2, 0.0f, 0.0f }, { record.x + 18, record.y - 2, 1.0f, 0.0f } },
                             areaSizedLike ({ record.x, record.y }, railH));
    }

    const auto capSmallH = loadSkinImage (prefix, "CAP_SMALL_H");
    for (size_t i = 0; i < smallSwitches.size(); ++i)
    {
        if (smallSwitches[i] == nullptr)
            continue;

        const auto& record = kGlideReleaseLayout[i];
        // The values come from the table because left can mean on: glideRelease has 1 at x 316 and
        // 0 at x 337.
        smallSwitches[i]->setCap (capSmallH,
                                  { { record.x - 3, record.y - 3, record.leftValue, 0.0f },
                                    { record.x + 18, record.y - 3, record.rightValue, 0.0f } },
                                  areaSizedLike ({ record.x, record.y }, railSmallH));
    }

    if (vcfKeyTrackSwitch != nullptr)
    {
        // The second value drives vcfKeyTune: off, off, on.
        const auto rail = panel::kKeyTrackRail;
        // The middle and right places differ in the second value alone. With both parameters at 1,
        // currentPosition counts a cost of 2 for the middle and 0 for the right, so the cap sits
        // right.
        vcfKeyTrackSwitch->setCap (capSmallH,
                                   { { rail.x - 3, rail.y - 3, 0.0f, 0.0f },
                                     { rail.x + 18, rail.y - 3, 1.0f, 0.0f },
                                     { rail.x + 39, rail.y - 3, 1.0f, 1.0f } },
                                   areaSizedLike (rail, railSmallH3));
    }

    const auto capSmallV = loadSkinImage (prefix, "CAP_SMALL_V");
    if (panModeSwitch != nullptr)
    {
        panModeSwitch->setCap (capSmallV, threeWayVertical (panel::kPanModeRail), areaSizedLike (panel::kPanModeRail, railSmallV));
        panModeSwitch->setVisible (poly);
    }

    if (spreadFader != nullptr)
    {
        const auto rail = panel::kSpreadRail;
        // The ends 1 and 0 are in the parameter's own units, unlike the steppers' normalised
        // values; setCap converts them. The top of the rail is 1.
        spreadFader->setCap (capSmallV, { rail.x - 3, rail.y - 3 }, 1.0f, 0.0f, areaSizedLike (rail, railSmallV));
        spreadFader->setVisible (poly);
    }

    if (modDepthWheel != nullptr)
        modDepthWheel->setCap (loadSkinImage (prefix, "MODWHEEL"), panel::kWheelOrigin.x, panel::kWheelOrigin.y);

    // These places are relative to the model panel, not to the main panel area.
    modelPanel.layers = { { loadSkinImage ("MODEL_OPEN", prefix), 0, 0 },
                          { railSmallV, panel::kNoiseFloorRail.x, panel::kNoiseFloorRail.y },
                          { railSmallV, panel::kHighPassRail.x, panel::kHighPassRail.y } };
    modelPanel.repaint();

    if (noiseFloorSwitch != nullptr)
    {
        const auto rail = panel::kNoiseFloorRail;
        // On is at the top, y 7, and off is 20 pixels lower at y 27, the middle step of a
        // three-way switch on such a rail.
        noiseFloorSwitch->setCap (capSmallV,
                                  { { rail.x - 3, rail.y + 17, 0.0f, 0.0f }, { rail.x - 3, rail.y - 3, 1.0f, 0.0f } },
                                  areaSizedLike (rail, railSmallV));
    }

    // Both switches get the same cap, places and bounds, as they share one rail; the visibility
    // set below leaves the current model's switch showing.
    for (auto* highPass : { vcaRankMkISwitch.get(), vcaRankMkIISwitch.get() })
        if (highPass != nullptr)
            highPass->setCap (capSmallV, threeWayVertical (panel::kHighPassRail), areaSizedLike (panel::kHighPassRail, railSmallV));

    if (vcaRankMkISwitch != nullptr)
        vcaRankMkISwitch->setVisible (! mkII);
    if (vcaRankMkIISwitch != nullptr)
        vcaRankMkIISwitch->setVisible (mkII);

    const auto knob = loadSkinImage (prefix, "KNOB");
    if (tuneKnob != nullptr)
        tuneKnob->setCap (knob, panel::kTuneKnobCentre);
    if (ageKnob != nullptr)
        ageKnob->setCap (knob, panel::kAgeKnobCentre);

    repaint();
}
