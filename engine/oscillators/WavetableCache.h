#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace jq04
{

/** The key of a set built from recorded data: the address of that data (every table exists
    once in the program, so its address identifies it) and the sample rate. */
struct RecordedDataKey
{
    const float* data;
    double sampleRate;
};

struct RecordedDataKeyLess
{
    bool operator() (const RecordedDataKey& x, const RecordedDataKey& y) const
    {
        if (x.data != y.data)
            return std::less<const float*>() (x.data, y.data);
        return x.sampleRate < y.sampleRate;
    }
};

/** Builds every wavetable set of both models for the rate into the process-wide caches, so that
    a later change of model only looks sets up. */
void prepareAllTables (double sampleRate);

/** How many sets the three caches have built since the process started (they never evict, so
    also how many they hold). Reading it looks nothing up, builds nothing and takes no lock:
    it shows whether a fetch or a change of model found its sets already there. */
std::size_t builtTableSets();

namespace detail
{
    /** Counts one finished build; for fetchTables only. */
    void countBuiltTableSet();
}

/** The fetch shared by the three caches: under the cache's mutex, for the whole fetch including
    a build, return the stored set or build, insert and return a new one. A build that throws
    leaves the cache as it was. */
template <typename Key, typename Tables, typename Compare, typename Build>
std::shared_ptr<const Tables> fetchTables (std::mutex& mutex,
                                           std::map<Key, std::shared_ptr<Tables>, Compare>& cache,
                                           const Key& key, Build&& build)
{
    const std::lock_guard<std::mutex> lock (mutex);

    if (const auto found = cache.find (key); found != cache.end())
        return found->second;

    auto tables = std::make_shared<Tables>();
    build (*tables);
    auto& stored = cache.emplace (key, std::move (tables)).first->second;
    detail::countBuiltTableSet();
    return stored;
}

} // namespace jq04
