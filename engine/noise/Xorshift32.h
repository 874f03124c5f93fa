#pragma once

#include <cstdint>

namespace jq04
{

/** One step of the 32-bit xorshift generator with shifts 13, 17, 5. Never maps a nonzero
    state to 0. */
constexpr uint32_t xorshift32 (uint32_t state)
{
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

/** A generator state read as a signed 32-bit value and scaled by 2^-31 in single precision:
    -1 to 1, where 1 itself occurs because the largest values round up to 2^31. */
constexpr float uniformFromState (uint32_t state)
{
    return static_cast<float> (static_cast<int32_t> (state)) * 0x1p-31f;
}

} // namespace jq04
