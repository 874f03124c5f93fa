#pragma once

#include "oscillators/HarmonicLevels.h"

#include <algorithm>
#include <limits>

namespace jq04
{

/** What an oscillator's last table read found, the lower cycle of its pair and its level, with
    the ranges of frequency and of harmonic room over which the searches would find the same
    again: a steady or slowly moving pitch then costs two comparisons per search instead of a
    scan over the cycles and a search over the levels. Another set, or a value outside its range,
    searches afresh, so the results are always those of the searches themselves. */
struct TableSearch
{
    /** Forgets the ranges when the reads move to another set. A set is known by its address:
        the caches keep every set for the life of the process, so no other set ever takes it. */
    void use (const void* set)
    {
        if (set == tables)
            return;

        tables = set;
        lowerFrom = levelFrom = 0.0;
        lowerTo = levelTo = -1.0;
    }

    /** The lower cycle of the pair around f: the last cycle e that a scan from cycle 0 reaches
        while f >= frequencies[e], the first cycle being reached at once. */
    int lowerCycle (const float* frequencies, int numCycles, double f)
    {
        if (f >= lowerFrom && f < lowerTo)
            return lower;

        // The scan passes every frequency up to its cycle, so f keeps it from the largest of
        // them (the frequencies need not all ascend) up to the next one.
        int e = 0;
        double from = -std::numeric_limits<double>::infinity();
        while (e < numCycles - 1 && f >= static_cast<double> (frequencies[e + 1]))
        {
            ++e;
            from = std::max (from, static_cast<double> (frequencies[e]));
        }

        lower = e;
        lowerFrom = from;
        lowerTo = e < numCycles - 1 ? static_cast<double> (frequencies[e + 1]) : std::numeric_limits<double>::infinity();
        return e;
    }

    /** levelFor (harmonicLimit, g). */
    int levelOf (const int* harmonicLimit, double g)
    {
        if (g >= levelFrom && g < levelTo)
            return level;

        // Level d holds for harmonicLimit[d] <= g < harmonicLimit[d - 1]: the limits never increase.
        level = levelFor (harmonicLimit, g);
        levelFrom = level < kWavetableLevels - 1 ? harmonicLimit[level] : -std::numeric_limits<double>::infinity();
        levelTo = level > 0 ? harmonicLimit[level - 1] : std::numeric_limits<double>::infinity();
        return level;
    }

    const void* tables = nullptr;   // the set the ranges belong to
    int lower = 0;
    double lowerFrom = 0.0;         // f in [lowerFrom, lowerTo) keeps `lower`
    double lowerTo = -1.0;
    int level = 0;
    double levelFrom = 0.0;         // g in [levelFrom, levelTo) keeps `level`
    double levelTo = -1.0;
};

} // namespace jq04
