#include "SixDecimals.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>

namespace waveforms
{

float nearestFloat (std::int64_t micros)
{
    // The quotient is correctly rounded to double. Narrowing that to float is wrong only when the
    // double lands exactly on the midpoint between two floats; then the exact decimal decides.
    const double d = static_cast<double> (micros) / kMicrosPerUnit;
    const float f = static_cast<float> (d);
    const double fd = static_cast<double> (f);

    if (fd == d)
        return f;

    const float other = std::nextafter (f, d < fd ? -INFINITY : INFINITY);
    const double midpoint = 0.5 * (fd + static_cast<double> (other));

    if (midpoint != d)
        return f;

    // midpoint * 10^6 is exact: at most 25 significant bits times 20.
    const bool exactAboveMidpoint = static_cast<double> (micros) > midpoint * kMicrosPerUnit;
    return (exactAboveMidpoint == (static_cast<double> (other) > fd)) ? other : f;
}

std::vector<float> toFloats (const Micros& values)
{
    std::vector<float> out (values.size());
    std::transform (values.begin(), values.end(), out.begin(), nearestFloat);
    return out;
}

Micros roundToSum (const std::vector<double>& exact, std::int64_t targetSum, std::int64_t low, std::int64_t high,
                   const std::vector<bool>& fixed)
{
    const auto n = exact.size();
    Micros rounded (n);

    for (std::size_t i = 0; i < n; ++i)
        rounded[i] = std::llround (exact[i]);

    const auto residue = std::accumulate (rounded.begin(), rounded.end(), std::int64_t { 0 }) - targetSum;
    const std::int64_t step = residue > 0 ? -1 : 1;

    // Candidates ordered by how far they rounded against the needed direction, index as tie-break.
    std::vector<std::size_t> order (n);
    std::iota (order.begin(), order.end(), std::size_t { 0 });
    std::stable_sort (order.begin(), order.end(), [&] (std::size_t x, std::size_t y)
    {
        return step * (exact[x] - static_cast<double> (rounded[x])) > step * (exact[y] - static_cast<double> (rounded[y]));
    });

    auto remaining = std::abs (residue);

    for (const auto i : order)
    {
        if (remaining == 0)
            break;

        const auto adjusted = rounded[i] + step;

        if ((! fixed.empty() && fixed[i]) || rounded[i] <= low || rounded[i] >= high || adjusted <= low || adjusted >= high)
            continue;

        rounded[i] += step;
        --remaining;
    }

    if (remaining != 0)
        throw std::runtime_error ("cannot balance the rounding residue of a table");

    return rounded;
}

} // namespace waveforms
