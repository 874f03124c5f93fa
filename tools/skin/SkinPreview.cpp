// Renders the synth panel of each model as the editor assembles it, with the real bitmap
// controls on the processor's parameters at their defaults, to PNG files for review:
// <model>_mono.png with the model panel closed, <model>_poly_open.png with every cap.
// usage: jq04_skin_preview <output folder>
#include "PluginProcessor.h"
#include "SkinImage.h"
#include "SkinLayout.h"
#include "controls/BitmapFader.h"
#include "controls/BitmapKnob.h"
#include "controls/BitmapSmallFader.h"
#include "controls/BitmapStepper.h"
#include "controls/BitmapWheel.h"

#include <iostream>

namespace
{
using namespace skin;

// Paints its pictures in the order they were added, so later ones cover earlier ones. Child
// components come on top of them all, which is how caps appear over the rails of the model panel.
struct Layers : juce::Component
{
    // No repaint is asked for here, so everything has to be added before the snapshot is taken.
    // Copying a juce::Image shares its pixels.
    void add (const juce::Image& image, int x, int y) { layers.push_back ({ image, { x, y } }); }

    void paint (juce::Graphics& g) override
    {
        for (const auto& [image, at] : layers)
            if (image.isValid())
                g.drawImageAt (image, at.x, at.y);
    }

    std::vector<std::pair<juce::Image, juce::Point<int>>> layers;
};

// Gives a rail's rectangle in its parent's coordinates. A null image has zero size and therefore
// yields an empty area.
juce::Rectangle<int> areaOf (const juce::Image& image, int x, int y)
{
    return { x, y, image.getWidth(), image.getHeight() };
}

/** The panel of one model and voice mode, built as the editor builds it. */
struct Panel
{
    // The order in which children are added sets the stacking: wheel, skin bitmaps, caps, then the
    // model panel over everything. Moving an addAndMakeVisible call changes what covers what.
    Panel (juce::AudioProcessorValueTreeState& tree, bool markII, bool poly, bool modelPanelOpen)
    {
        const juce::String prefix = markII ? "MKII" : "MKI";
        // getParameter returns null for an unknown id and the result is dereferenced at once, so
        // each id used below must exist in the tree.
        auto parameter = [&] (const char* id) -> juce::RangedAudioParameter& { return *tree.getParameter (id); };
        auto stepper = [&] (const char* id, juce::Component& parent)
        {
            // The vector owns the control. The returned pointer survives later additions, because
            // growing the vector moves the unique_ptrs and not the controls they point to.
            auto& control = *steppers.emplace_back (std::make_unique<zorvel::BitmapStepper> (parameter (id)));
            parent.addAndMakeVisible (control);
            return &control;
        };

        content.setBounds (0, 0, kPanelWidth, kPanelHeight);
        wheel = std::make_unique<zorvel::BitmapWheel> (parameter ("modDepth"), kWheelTravel);
        // Added ahead of skinLayer so that the skin is painted over the wheel.
        content.addAndMakeVisible (*wheel);
        content.addAndMakeVisible (skinLayer);
        skinLayer.setBounds (content.getLocalBounds());

        const auto railV = loadSkinImage (prefix, "RAIL_V");
        const auto railH = loadSkinImage (prefix, "RAIL_H");
        const auto railSmallH = loadSkinImage (prefix, "RAIL_SMALL_H");
        const auto railSmallH3 = loadSkinImage (prefix, "RAIL_SMALL_H3");
        const auto railSmallV = loadSkinImage (prefix, "RAIL_SMALL_V");
        // The background's name has the parts swapped: SKIN_MKII_png, whereas the other pictures
        // start with the model, as in MKII_RAIL_V_png.
        skinLayer.add (loadSkinImage ("SKIN", prefix), 0, 0);
        if (poly)
            skinLayer.add (loadSkinImage (prefix, "PAN_LABELS"), 0, 0);
        for (const auto& place : kFaders)
            skinLayer.add (railV, place.x, kFaderRailTop);
        skinLayer.add (markII ? railV : loadSkinImage (prefix, "RAIL_V_RESO"), kResonanceX, kFaderRailTop);
        for (const auto& place : kSwitches)
            skinLayer.add (railH, place.x, place.y);
        skinLayer.add (railSmallH, kGlideReleaseRail.x, kGlideReleaseRail.y);
        skinLayer.add (railSmallH3, kKeyTrackRail.x, kKeyTrackRail.y);
        if (poly)
        {
            skinLayer.add (railSmallV, kPanModeRail.x, kPanModeRail.y);
            skinLayer.add (railSmallV, kSpreadRail.x, kSpreadRail.y);
        }

        const auto capV = loadSkinImage (prefix, "CAP_V");
        // Horizontal shift of a cap from its rail's x. A rail at x = 100 puts the cap at 97 on
        // Mark II and at 94 on Mark I.
        const auto capOffset = markII ? -3 : -6;
        for (const auto& place : kFaders)
        {
            auto& fader = *faders.emplace_back (std::make_unique<zorvel::BitmapFader> (parameter (place.id), kFaderTravel));
            content.addAndMakeVisible (fader);
            fader.setCap (capV, place.x, capOffset);
        }

        // The models bind this control to different parameters: resonanceC on a fader for Mark II,
        // resonance on a two-position stepper for Mark I.
        if (markII)
        {
            auto& fader = *faders.emplace_back (std::make_unique<zorvel::BitmapFader> (parameter ("resonanceC"), kFaderTravel));
            content.addAndMakeVisible (fader);
            fader.setCap (capV, kResonanceX, capOffset);
        }
        else
        {
            stepper ("resonance", content)->setCap (capV, { { kResonanceX + capOffset, kResonanceLowCapY, 0.0f, 0.0f },
                                                            { kResonanceX + capOffset, kResonanceHighCapY, 1.0f, 0.0f } },
                                                    areaOf (railV, kResonanceX, kFaderRailTop));
        }

        const auto capH = loadSkinImage (prefix, "CAP_H");
        // Value 0 puts the cap at the left end and value 1 moves it kSwitchCapStep pixels to the
        // right.
        for (const auto& place : kSwitches)
            stepper (place.id, content)->setCap (capH, { { place.x + kSwitchCapLeft, place.y + kSwitchCapTop, 0.0f, 0.0f },
                                                         { place.x + kSwitchCapLeft + kSwitchCapStep, place.y + kSwitchCapTop, 1.0f, 0.0f } },
                                                 areaOf (railH, place.x, place.y));

        const auto capSmallH = loadSkinImage (prefix, "CAP_SMALL_H");
        const auto glide = kGlideReleaseRail;
        // This switch runs the other way from those above: its left position carries 1 and its
        // right position, 21 pixels further on, carries 0.
        stepper ("glideRelease", content)->setCap (capSmallH, { { glide.x - 3, glide.y - 3, 1.0f, 0.0f }, { glide.x + 18, glide.y - 3, 0.0f, 0.0f } },
                                                   areaOf (railSmallH, glide.x, glide.y));

        auto* keyTrack = stepper ("vcfKeyTrack", content);
        // One three-position switch drives two parameters. From left to right the pairs are (0,
        // 0), (1, 0) and (1, 1), so tune is on only together with track; no position stands for
        // (0, 1).
        keyTrack->secondParameter = &parameter ("vcfKeyTune");
        const auto keys = kKeyTrackRail;
        keyTrack->setCap (capSmallH, { { keys.x - 3, keys.y - 3, 0.0f, 0.0f }, { keys.x + 18, keys.y - 3, 1.0f, 0.0f }, { keys.x + 39, keys.y - 3, 1.0f, 1.0f } },
                          areaOf (railSmallH3, keys.x, keys.y));

        const auto capSmallV = loadSkinImage (prefix, "CAP_SMALL_V");
        // Builds the positions of a vertical three-way switch with evenly spaced values: k = 0, 1,
        // 2 gives 0, 0.5 and 1. Only the y offset changes from step to step.
        auto threeWay = [&] (juce::Point<int> rail)
        {
            std::vector<zorvel::StepperPosition> positions;
            for (size_t k = 0; k < 3; ++k)
                positions.push_back ({ rail.x - 3, rail.y + kSmallStepOffsets[k], 0.5f * static_cast<float> (k), 0.0f });
            return positions;
        };

        // These two controls sit on rails that were added under the same condition above, so both
        // blocks have to change together.
        if (poly)
        {
            stepper ("panMode", content)->setCap (capSmallV, threeWay ({ kPanModeRail.x, kPanModeRail.y }),
                                                  areaOf (railSmallV, kPanModeRail.x, kPanModeRail.y));
            spread = std::make_unique<zorvel::BitmapSmallFader> (parameter ("spread"));
            content.addAndMakeVisible (*spread);
            spread->setCap (capSmallV, { kSpreadRail.x - 3, kSpreadRail.y - 3 }, 1.0f, 0.0f, areaOf (railSmallV, kSpreadRail.x, kSpreadRail.y));
        }

        // Setting the picture this late leaves the wheel behind the skin, since stacking follows
        // the order of adding children.
        wheel->setCap (loadSkinImage (prefix, "MODWHEEL"), kWheel.x, kWheel.y);

        if (modelPanelOpen)
        {
            content.addAndMakeVisible (modelPanel);
            // From here on, rail and cap coordinates count from the model panel's own corner,
            // because its controls are its children and not children of content.
            modelPanel.setBounds (kModelPanelX, kModelPanelY, kModelPanelWidth, kModelPanelHeight);
            modelPanel.add (loadSkinImage ("MODEL_OPEN", prefix), 0, 0);
            modelPanel.add (railSmallV, kNoiseFloorRail.x, kNoiseFloorRail.y);
            modelPanel.add (railSmallV, kHighPassRail.x, kHighPassRail.y);

            const auto noise = kNoiseFloorRail;
            // Value 0 is the lower position and value 1 the upper, 20 pixels apart.
            stepper ("noiseFloor", modelPanel)->setCap (capSmallV, { { noise.x - 3, noise.y + 17, 0.0f, 0.0f }, { noise.x - 3, noise.y - 3, 1.0f, 0.0f } },
                                                        areaOf (railSmallV, noise.x, noise.y));
            stepper (markII ? "vcaRankMkII" : "vcaRankMkI", modelPanel)
                ->setCap (capSmallV, threeWay ({ kHighPassRail.x, kHighPassRail.y }), areaOf (railSmallV, kHighPassRail.x, kHighPassRail.y));

            const auto knobImage = loadSkinImage (prefix, "KNOB");
            // Writing std::pair out makes both ids const char*. Bare literals of different lengths
            // would have different array types, and the loop's list needs a single element type.
            for (const auto& [id, centre] : { std::pair { "tune", kTuneCentre }, std::pair { "age", kAgeCentre } })
            {
                auto& knob = *knobs.emplace_back (std::make_unique<zorvel::BitmapKnob> (parameter (id), 120));
                modelPanel.addAndMakeVisible (knob);
                knob.setCap (knobImage, { static_cast<float> (centre.x), static_cast<float> (centre.y) });
            }
        }
    }

    // Members are destroyed in reverse order, so the controls go first and detach themselves while
    // their parents still exist. They are bound to the processor's parameters, so the processor
    // must outlive the panel.
    juce::Component content;
    Layers skinLayer, modelPanel;
    std::unique_ptr<zorvel::BitmapWheel> wheel;
    std::vector<std::unique_ptr<zorvel::BitmapFader>> faders;
    std::vector<std::unique_ptr<zorvel::BitmapStepper>> steppers;
    std::vector<std::unique_ptr<zorvel::BitmapKnob>> knobs;
    std::unique_ptr<zorvel::BitmapSmallFader> spread;
};

// Writes to a temporary file beside the target and swaps it in at the end, so a failed encode
// leaves an earlier PNG untouched. Returns false if opening, encoding or replacing fails.
bool writePng (const juce::Image& image, const juce::File& file)
{
    juce::TemporaryFile temporary (file);
    {
        // The inner scope closes the stream before the swap; a file that is still open may be
        // impossible to replace, as on Windows.
        juce::FileOutputStream stream (temporary.getFile());
        juce::PNGImageFormat png;
        if (! stream.openedOk() || ! png.writeImageToStream (image, stream))
            return false;
    }
    return temporary.overwriteTargetFileWithTemporary();
}
}

// Returns 0 when all four pictures are written, 1 when the folder or a picture fails, and 2 for a
// wrong argument count.
int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: jq04_skin_preview <output folder>\n";
        return 2;
    }

    // JUCE's GUI side must be running before any component exists and until the last one is gone.
    juce::ScopedJuceInitialiser_GUI gui;
    // A relative argument is resolved against the working directory; getChildFile takes an
    // absolute path as it is.
    const juce::File output (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    if (! output.createDirectory())
        return 1;

    for (const auto markII : { false, true })
    {
        for (const auto poly : { false, true })
        {
            // A new processor for each picture puts the parameters back to their defaults, so no
            // setting leaks from one round into the next.
            ZORVELJQ04Processor processor;
            // Takes normalised values, so 0 and 1 are the two ends of the range. Both modes are
            // set before the panel binds its controls.
            processor.apvts.getParameter ("filterMode")->setValueNotifyingHost (markII ? 1.0f : 0.0f);
            processor.apvts.getParameter ("voiceMode")->setValueNotifyingHost (poly ? 1.0f : 0.0f);

            // The last argument repeats poly: the open model panel appears just in the poly
            // pictures.
            Panel panel (processor.apvts, markII, poly, poly);
            const auto file = output.getChildFile (juce::String (markII ? "MKII" : "MKI") + (poly ? "_poly_open.png" : "_mono.png"));
            // The snapshot renders offscreen, so no window is opened. The first failure ends the
            // run, and pictures already written stay on disk.
            if (! writePng (panel.content.createComponentSnapshot (panel.content.getLocalBounds()), file))
            {
                std::cerr << "jq04_skin_preview: cannot write " << file.getFullPathName() << "\n";
                return 1;
            }
            std::cout << file.getFullPathName() << "\n";
        }
    }
    return 0;
}
