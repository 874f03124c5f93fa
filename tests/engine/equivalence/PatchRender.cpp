#include "PatchRender.h"

namespace jq04::test
{

std::vector<float> renderPatch (const Patch& patch)
{
    OfflineRenderer renderer (patch.settings, kPatchRate);
    renderer.voice.pitchBend = patch.pitchBend;

    // A unit with a fixed offset well away from 0, so that the age's pitch offset is heard.
    auto& drift = renderer.voice.drift;
    drift.offset = 0.37;
    drift.seed3 = 0x2545f491u;
    return renderer.render (patch.notes, patch.seconds);
}

} // namespace jq04::test
