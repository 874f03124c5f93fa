/*
 * Holds the spur measurements as constant arrays and ties them into eight profiles, one for each
 * of four waves in two models. A wave brings four arrays to its profile: tone frequencies, a flat
 * grid of tone levels, breakpoints and noise levels. The profiles keep plain pointers into these
 * arrays, which have static storage, so nothing is copied or freed and the pointers stay valid for
 * the whole program. Nothing is computed here at run time; compile-time checks tie each grid to
 * its tone count, and the profiles repeat that count by hand.
 */
#include "oscillators/SpurProfile.h"

#include <iterator>

namespace jq04
{

namespace
{

// Triangle, Mark I
constexpr double kTriangleMk1Tones[] = { 1847, 3693, 4189, 5539, 5847, 7386, 8040, 8378, 8771, 9231, 11078, 11694, 12425, 12925, 13155, 13876, 14617, 14771, 14792, 15348, 16079, 16618, 16755, 16810, 17541, 18272, 18464, 19002, 19733, 20311, 20464 };
// The level of tone i at breakpoint b is entry b * 31 + i. For 4189 Hz (i = 2), entries 2, 33, 64
// and 95 read -200, -200, -100.5 and -101.7: absent at the two lower pitches, very faint at the
// two upper ones. A new tone needs one more entry in each of the four rows, at its position in the
// tone list.
constexpr double kTriangleMk1Levels[] = {
    -69.9, -70.3, -200, -71.1, -61.1, -70.6, -83.2, -78.8, -200, -79.4, -70.8, -61, -78.8, -71, -200, -76.9, -75.7, -71.3, -71.3, -76.6, -77.9, -200, -200, -200, -68.5, -80.4, -74.6, -78.8, -77.9, -72.5, -77.5,
    -69.5, -70.1, -200, -70.4, -63.7, -71.2, -82.8, -200, -200, -69.8, -70.1, -56.4, -200, -70.3, -78.9, -76.9, -76.7, -70.9, -70.9, -76.9, -79.3, -200, -78.1, -80.1, -81.1, -81, -76.8, -81, -78.4, -71.8, -78,
    -57.9, -70.2, -100.5, -70.6, -59.5, -71.2, -81.7, -200, -85.9, -69.5, -70.5, -58.5, -80.2, -71, -78.9, -200, -76.9, -73.5, -70, -78, -79.1, -71.7, -200, -80.3, -65.8, -80.7, -71.2, -78.7, -79.1, -72.7, -77.9,
    -70.5, -200, -101.7, -70.4, -58.6, -70.8, -75.8, -85.2, -77.1, -70.6, -70.4, -65.8, -73, -71.4, -70.6, -70.4, -70.1, -73.4, -70.8, -70.8, -72.1, -71.3, -87.7, -73.4, -66.1, -74.7, -71.2, -73, -71.5, -72, -71.4,
};
// Neighbouring breakpoints lie about an octave apart. Each profile has its own four, slightly
// different from the others (65.45 here, 65.73 for the Mark II triangle), so they belong only with
// the levels beside them.
constexpr double kTriangleMk1Breakpoints[] = { 65.45, 130.9, 261.8, 523.61 };
constexpr double kTriangleMk1NoiseLevels[] = { -57.9, -58, -57.9, -58.1 };

// Triangle, Mark II
constexpr double kTriangleMk2Tones[] = { 1958, 3915, 5872, 7830, 9787, 11745, 13702, 15661, 17618, 19574 };
// The stride here is 10: 5872 Hz (i = 2) at 262.94 Hz (b = 2) is entry 22, -58.2 dB.
constexpr double kTriangleMk2Levels[] = {
    -60.4, -59, -58.7, -66.2, -69.4, -63.6, -69.4, -72.9, -91.3, -79.2,
    -69.2, -57.9, -57.5, -61.5, -63.9, -59.8, -68.6, -71, -200, -78,
    -59.7, -59.2, -58.2, -61.6, -63.8, -60.2, -69.4, -71.9, -200, -79.5,
    -59.5, -58.7, -55.7, -62.1, -64, -67.9, -70.7, -72, -70.4, -79.6,
};
constexpr double kTriangleMk2Breakpoints[] = { 65.73, 131.47, 262.94, 525.9 };
constexpr double kTriangleMk2NoiseLevels[] = { -56.8, -56.4, -56.1, -55.8 };

// Square, Mark I
constexpr double kSquareMk1Tones[] = { 5847, 7386, 8771, 9232, 11079, 11695, 12925, 13156, 14618, 14772, 15349, 16618, 16811, 17541, 18465, 19734, 20312, 20465 };
// Levels need not rise or fall steadily with pitch: 8771 Hz (i = 2) goes from absent to -52.1,
// then -82.4 and -77.4 dB, so no row can be derived from its neighbours.
constexpr double kSquareMk1Levels[] = {
    -200, -76.6, -200, -200, -74.1, -200, -75.6, -56, -200, -76, -75.4, -83.6, -77.5, -101.6, -83.6, -76.6, -77.2, -200,
    -66.9, -74.8, -52.1, -75.1, -75.5, -59.7, -79.6, -75.7, -75.3, -200, -200, -54.9, -79.6, -200, -200, -76.3, -77, -76.3,
    -63, -75, -82.4, -75.6, -76.8, -68.2, -76, -75.5, -75.1, -75.9, -75.2, -75.3, -79.8, -200, -76.1, -76.2, -76.8, -76.2,
    -61.4, -74.7, -77.4, -75, -74.7, -62.5, -75.5, -71.4, -71.1, -76.3, -71.3, -75.5, -74.5, -68, -76.2, -72.1, -77.3, -76.3,
};
constexpr double kSquareMk1Breakpoints[] = { 65.45, 130.91, 261.83, 523.63 };
// As an amplitude, -200 dB is a factor of 10^-10, so the noise is practically gone at the lowest
// breakpoint, while the next one has it at -62.4 dB.
constexpr double kSquareMk1NoiseLevels[] = { -200, -62.4, -61.8, -62 };

// Square, Mark II
constexpr double kSquareMk2Tones[] = { 1957, 3914, 5870, 7827, 9784, 11741, 13698, 15655, 17611 };
// The loudest tone of all the grids is entry 2 * 9 + 1 = 19: 3914 Hz at 262.88 Hz, -45.2 dB, an
// amplitude factor of about 0.0055.
constexpr double kSquareMk2Levels[] = {
    -64.7, -63, -57.2, -200, -200, -200, -73.8, -76, -83.5,
    -49.5, -61.8, -63.3, -65.6, -67.4, -69.8, -73.1, -69.4, -99.9,
    -63.4, -45.2, -59.8, -65.2, -67.5, -73.1, -74.2, -75.5, -200,
    -63.4, -62.6, -58.8, -65.6, -67, -74.9, -77.6, -76.1, -77.4,
};
constexpr double kSquareMk2Breakpoints[] = { 65.71, 131.43, 262.88, 525.74 };
constexpr double kSquareMk2NoiseLevels[] = { -60.3, -59.6, -59.5, -59.4 };

// Sawtooth, Mark I
constexpr double kSawtoothMk1Tones[] = { 3693, 5540, 5847, 7386, 8771, 9232, 11079, 11694, 12925, 14617, 14771, 15348, 16618, 17541, 18464, 19733, 20311, 20464, 20538 };
constexpr double kSawtoothMk1Levels[] = {
    -63.5, -200, -78.5, -68.4, -200, -200, -68.9, -200, -69.4, -200, -69.4, -75.2, -200, -200, -77.9, -76.4, -75.9, -200, -69.4,
    -63.4, -68.8, -66.7, -68.9, -78.1, -69, -68.3, -50.3, -71.2, -74.9, -200, -75.2, -200, -200, -65, -82.6, -200, -75.9, -73.6,
    -200, -70.6, -60.4, -69, -60.6, -68.9, -69.1, -54.6, -68.8, -74.9, -68.5, -75.3, -68.7, -50.8, -68.7, -77.2, -69.6, -75.6, -69.1,
    -200, -69, -59.3, -68.6, -60.7, -68.4, -68.7, -55, -69, -68.2, -68.9, -68.7, -69.2, -61.5, -69.3, -69.3, -69.6, -71.2, -63.4,
};
constexpr double kSawtoothMk1Breakpoints[] = { 65.45, 130.9, 261.81, 523.62 };
constexpr double kSawtoothMk1NoiseLevels[] = { -200, -56.6, -55.8, -55.8 };

// Sawtooth, Mark II
constexpr double kSawtoothMk2Tones[] = { 1957, 3914, 5871, 7829, 9786, 11743, 12269, 13700, 15657, 17614, 19572 };
// 12269 Hz (i = 6) falls outside the multiples of about 1957 Hz that the other ten tones follow,
// so the tone list cannot be generated from one base frequency.
constexpr double kSawtoothMk2Levels[] = {
    -200, -200, -68.6, -200, -200, -200, -200, -68.3, -86.4, -200, -200,
    -49.4, -58.4, -59.1, -59.3, -61.7, -56.2, -93.6, -200, -200, -77.4, -76.2,
    -56.8, -69.8, -56.7, -59.4, -61.5, -60.8, -78.2, -200, -69.6, -200, -76.2,
    -57, -56.5, -57.7, -59.4, -61.5, -62, -78.4, -200, -69.5, -71.4, -76.9,
};
constexpr double kSawtoothMk2Breakpoints[] = { 65.72, 131.45, 262.91, 525.83 };
constexpr double kSawtoothMk2NoiseLevels[] = { -53.3, -53.3, -53.5, -53.5 };

// Pulse, Mark I
constexpr double kPulseMk1Tones[] = { 5540, 7386, 9232, 11696, 12927, 14772, 15351, 16618, 18465, 20314, 20468, 20533 };
constexpr double kPulseMk1Levels[] = {
    -64.2, -200, -200, -49.6, -66.1, -68.6, -70.4, -53.5, -72.8, -68.5, -71.6, -71.9,
    -69.4, -65.2, -65.7, -46.7, -65.7, -69, -200, -200, -200, -200, -71.4, -77.8,
    -72.1, -64.9, -65.3, -50.6, -66.1, -67, -71.1, -66.4, -67.1, -68.9, -71.1, -66.3,
    -64.8, -65.4, -65.8, -50.8, -65.5, -67.1, -64.5, -67.3, -68.1, -68.1, -64.4, -53.9,
};
constexpr double kPulseMk1Breakpoints[] = { 65.46, 130.92, 261.85, 523.71 };
constexpr double kPulseMk1NoiseLevels[] = { -49.2, -51.6, -51.6, -51.8 };

// Pulse, Mark II
constexpr double kPulseMk2Tones[] = { 3912, 5868, 7824, 9782, 11737, 13693, 15649, 17605, 19562 };
constexpr double kPulseMk2Levels[] = {
    -58.9, -68.2, -200, -200, -68.3, -200, -200, -200, -78.3,
    -68.5, -53.3, -56.4, -58.4, -52.2, -200, -72, -76.3, -78.7,
    -200, -50.5, -56.5, -58, -57.4, -73.4, -66.3, -76.2, -73,
    -52.9, -49.1, -56.3, -58.2, -58.2, -200, -66.4, -65.6, -72.7,
};
constexpr double kPulseMk2Breakpoints[] = { 65.68, 131.38, 262.77, 525.58 };
constexpr double kPulseMk2NoiseLevels[] = { -42.3, -42.8, -43, -42.8 };


// Every level row covers every tone.
static_assert (std::size (kTriangleMk1Tones) == 31 && std::size (kTriangleMk1Levels) == 4 * 31);
// Changing a tone list means changing three places together: the four level rows, the count in its
// check and the count in its profile. The breakpoint and noise arrays must stay at four entries
// each, which these checks do not cover.
static_assert (std::size (kTriangleMk2Tones) == 10 && std::size (kTriangleMk2Levels) == 4 * 10);
static_assert (std::size (kSquareMk1Tones) == 18 && std::size (kSquareMk1Levels) == 4 * 18);
static_assert (std::size (kSquareMk2Tones) == 9 && std::size (kSquareMk2Levels) == 4 * 9);
static_assert (std::size (kSawtoothMk1Tones) == 19 && std::size (kSawtoothMk1Levels) == 4 * 19);
static_assert (std::size (kSawtoothMk2Tones) == 11 && std::size (kSawtoothMk2Levels) == 4 * 11);
static_assert (std::size (kPulseMk1Tones) == 12 && std::size (kPulseMk1Levels) == 4 * 12);
static_assert (std::size (kPulseMk2Tones) == 9 && std::size (kPulseMk2Levels) == 4 * 9);

} // namespace

// The initialisers follow the member order of the struct. The four pointers share one type, so the
// compiler would accept them in a wrong order.
const SpurProfile kSpursTriangleMk1 { 31, kTriangleMk1Tones, kTriangleMk1Levels, kTriangleMk1Breakpoints, kTriangleMk1NoiseLevels, 1.0, 1.0, 1.0 };
const SpurProfile kSpursTriangleMk2 { 10, kTriangleMk2Tones, kTriangleMk2Levels, kTriangleMk2Breakpoints, kTriangleMk2NoiseLevels, 1.0, 1.0, 1.0 };
const SpurProfile kSpursSquareMk1 { 18, kSquareMk1Tones, kSquareMk1Levels, kSquareMk1Breakpoints, kSquareMk1NoiseLevels, 1.0, 1.0, 1.0 };
const SpurProfile kSpursSquareMk2 { 9, kSquareMk2Tones, kSquareMk2Levels, kSquareMk2Breakpoints, kSquareMk2NoiseLevels, 1.0, 1.0, 1.0 };
const SpurProfile kSpursSawtoothMk1 { 19, kSawtoothMk1Tones, kSawtoothMk1Levels, kSawtoothMk1Breakpoints, kSawtoothMk1NoiseLevels, 1.0, 1.0, 1.0 };
const SpurProfile kSpursSawtoothMk2 { 11, kSawtoothMk2Tones, kSawtoothMk2Levels, kSawtoothMk2Breakpoints, kSawtoothMk2NoiseLevels, 1.0, 1.0, 1.0 };
const SpurProfile kSpursPulseMk1 { 12, kPulseMk1Tones, kPulseMk1Levels, kPulseMk1Breakpoints, kPulseMk1NoiseLevels, 1.0, 1.0, 1.0 };
// The only profile whose noise cutoff is 4600 Hz; the others use 1.0, which is itself a cutoff and
// not the 0 that turns the filter off.
const SpurProfile kSpursPulseMk2 { 9, kPulseMk2Tones, kPulseMk2Levels, kPulseMk2Breakpoints, kPulseMk2NoiseLevels, 4600.0, 1.0, 1.0 };

} // namespace jq04
