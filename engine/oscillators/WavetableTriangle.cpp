/*
 * Fetches the band-limited triangle set for a model and sample rate from a map common to the
 * oscillators, and plays it one sample at a time. prepare must run before render, which reads the
 * set through tables, a null pointer until then.
 */
#include "oscillators/WavetableTriangle.h"

#include "data/RecordedWaveforms.h"
#include "oscillators/WavetableCache.h"
#include "oscillators/WavetableRead.h"

#include <algorithm>
#include <utility>

namespace jq04
{

namespace
{

std::mutex triangleCacheMutex;

const float* triangleCycles (bool model)
{
    return model ? kMk2TriangleCycles : kMk1TriangleCycles;
}

const float* triangleFrequencies (bool model)
{
    return model ? kMk2TriangleFrequencies : kMk1TriangleFrequencies;
}

} // namespace

void WavetableTriangle::Tables::build()
{
    buildCycleLevels (triangleFrequencies (model), triangleCycles (model), numCycles, sampleRate, harmonicLimit,
                      levelData, firstLevel, levelCount, levelOffset);
    logFrequencies = frequencyLogs (triangleFrequencies (model), numCycles);
}

std::shared_ptr<const WavetableTriangle::Tables> WavetableTriangle::getTables (double sampleRate, bool model)
{
    static std::map<std::pair<bool, double>, std::shared_ptr<Tables>> tableCache;

    return fetchTables (triangleCacheMutex, tableCache, std::pair { model, sampleRate }, [&] (Tables& t)
    {
        // build reads these three fields, so they are set first.
        t.sampleRate = sampleRate;
        t.model = model;
        t.numCycles = kNumCycles;
        t.build();
        computeFundamentals (triangleCycles (model), t.numCycles, t.fundamentalAmp);
    });
}

void WavetableTriangle::prepare (double newSampleRate)
{
    // Set model before this call: it picks both the set and the spur profile, while render looks
    // up cycle frequencies by the current model.
    sampleRate = newSampleRate;
    tables = getTables (sampleRate, model);
    spurs.prepare (sampleRate, model ? &kSpursTriangleMk2 : &kSpursTriangleMk1);
}

const float* WavetableTriangle::cycleFrequencies (bool forModel)
{
    return triangleFrequencies (forModel);
}

float WavetableTriangle::render (double phase, double frequency)
{
    // A new row cache knows no rows, so each call searches again; only the search member carries
    // over between samples.
    CycleRowCache<double> rows;
    return render<double> ([this] (int) -> WavetableTriangle& { return *this; }, &spurs, rows, true, sampleRate, phase, frequency);
}

} // namespace jq04
