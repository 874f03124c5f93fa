#pragma once

#include "dsp/Lanes.h"

#include <cstdint>
#include <type_traits>

namespace jq04
{

/** One step of the 32-bit xorshift generator with shifts 13, 17, 5, for one state or one per
    lane. Never maps a nonzero state to 0. */
template <typename Word> requires (! std::is_signed_v<Word>) // a signed state would shift differently
JQ04_LANES_INLINE constexpr Word xorshift32 (Word state)
{
    state = state ^ (state << 13);
    state = state ^ (state >> 17);
    state = state ^ (state << 5);
    return state;
}

/** A generator state read as a signed 32-bit value and scaled by 2^-31 in single precision:
    -1 to 1, where 1 itself occurs because the largest values round up to 2^31. */
constexpr float uniformFromState (uint32_t state)
{
    return static_cast<float> (static_cast<int32_t> (state)) * 0x1p-31f;
}

/** uniformFromState in every lane, widened to double: rounding the exact integer to single
    precision and scaling by a power of two gives the same value. */
template <int N, int W>
JQ04_LANES_INLINE Lanes<N, W> uniformFromState (LaneWords<N, W> state)
{
    return lanes::roundToFloat (lanes::signedToReal (state)) * 0x1p-31;
}

} // namespace jq04
