// The entry of the reference library: this file and the whole engine are compiled a second
// time with the math library in place of the approximations.
#include "PatchRender.h"

namespace jq04::reference
{

std::vector<float> renderPatch (const test::Patch& patch)
{
    return test::renderPatch (patch);
}

} // namespace jq04::reference
