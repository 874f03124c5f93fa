#include "PatchRender.h"

namespace jq04::test
{

std::vector<float> renderPatch (const Patch& patch)
{
    OfflineRenderer renderer (patch.settings, kPatchRate);
    renderer.voice.pitchBend = patch.pitchBend;

    // A fixed unit drift instead of the random one an unseeded drift draws for itself.
    auto& drift = renderer.voice.drift;
    drift.offset = 0.37;
    drift.seed3 = 0x2545f491u;
    drift.seeded = true;
    return renderer.render (patch.notes, patch.seconds);
}

} // namespace jq04::test
