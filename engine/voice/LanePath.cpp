#include "voice/LanePath.h"

namespace jq04
{

namespace
{

#if defined(__GNUC__) || defined(__clang__)
// Everything a group's sample calls is inlined into the kernel, so that all of it takes the
// kernel's instruction set.
#define JQ04_LANE_KERNEL __attribute__ ((flatten))
#else
#define JQ04_LANE_KERNEL
#endif

// The AVX2 kernel needs every function of the engine that it runs inlined into it: one left out
// of line is compiled for the baseline and passes lanes of four differently. Flattening alone
// does not promise that (GCC leaves some calls out at -O2 and -Os), so each of them is always
// inlined (JQ04_LANES_INLINE, JQ04_ALWAYS_INLINE on lambdas), in every build type: a call the
// compiler cannot inline fails the compilation, and the build checks the kernel's object for
// anything left out of line (cmake/LaneKernelSymbols.sh). A few are left to the flattening,
// which the check guards alike: the Mark II filter's setCutoffKeyed and its helpers, too costly
// forced into the voices one at a time.
#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
#define JQ04_HAS_AVX2_LANES 1
// AVX2 without FMA: a fused multiply-add would round differently from the per-voice path.
#define JQ04_AVX2_KERNEL __attribute__ ((target ("avx2"), flatten))
#endif

/** One sample of groups of N voices, in voice order. */
template <typename Group, size_t Groups>
JQ04_LANES_INLINE void renderGroups (std::array<Group, Groups>& groups, int count,
                                     std::array<float, LanePath::kVoices>& out, std::array<bool, LanePath::kVoices>& rendered)
{
    for (size_t g = 0; g < Groups; ++g)
    {
        constexpr int N = Group::N;
        auto& group = groups[g];
        const int first = static_cast<int> (g) * N;

        typename Group::Mask sounding, ringing;
        group.modes (count - first, sounding, ringing);

        typename Group::Real samples (0.0);
        group.renderSample (sounding, ringing, samples);

        for (int i = 0; i < N; ++i)
        {
            rendered[(size_t) (first + i)] = sounding[i];
            out[(size_t) (first + i)] = static_cast<float> (samples[i]);
        }
    }
}

JQ04_LANE_KERNEL void renderPairs (std::array<VoiceLanes<Lanes<2>>, LanePath::kVoices / 2>& groups, int count,
                                   std::array<float, LanePath::kVoices>& out, std::array<bool, LanePath::kVoices>& rendered)
{
    renderGroups (groups, count, out, rendered);
}

#if JQ04_HAS_AVX2_LANES
JQ04_AVX2_KERNEL void renderQuads (std::array<VoiceLanes<Lanes<4>>, LanePath::kVoices / 4>& groups, int count,
                                   std::array<float, LanePath::kVoices>& out, std::array<bool, LanePath::kVoices>& rendered)
{
    renderGroups (groups, count, out, rendered);
}
#endif

template <typename Group, size_t Groups>
void loadGroups (std::array<Group, Groups>& groups, const std::array<Voice*, LanePath::kVoices>& voices)
{
    constexpr int N = Group::N;
    for (size_t g = 0; g < Groups; ++g)
    {
        std::array<Voice*, N> lanes;
        for (size_t i = 0; i < (size_t) N; ++i)
            lanes[i] = voices[g * N + i];
        groups[g].load (lanes);
    }
}

} // namespace

VoicePath LanePath::available (VoicePath requested)
{
#if JQ04_HAS_AVX2_LANES
    if (requested == VoicePath::lanesOfFour && ! __builtin_cpu_supports ("avx2"))
        return VoicePath::lanesOfTwo;
    return requested;
#else
    return requested == VoicePath::lanesOfFour ? VoicePath::lanesOfTwo : requested;
#endif
}

void LanePath::use (VoicePath lanes)
{
    path = available (lanes) == VoicePath::lanesOfFour ? VoicePath::lanesOfFour : VoicePath::lanesOfTwo;
}

void LanePath::load (const std::array<Voice*, kVoices>& voices)
{
    if (path == VoicePath::lanesOfFour)
        loadGroups (quads, voices);
    else
        loadGroups (pairs, voices);
}

void LanePath::store()
{
    if (path == VoicePath::lanesOfFour)
        for (auto& group : quads)
            group.store();
    else
        for (auto& group : pairs)
            group.store();
}

void LanePath::renderSample (int count, std::array<float, kVoices>& out, std::array<bool, kVoices>& rendered)
{
#if JQ04_HAS_AVX2_LANES
    if (path == VoicePath::lanesOfFour)
    {
        renderQuads (quads, count, out, rendered);
        return;
    }
#endif
    renderPairs (pairs, count, out, rendered);
}

} // namespace jq04
