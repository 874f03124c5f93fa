#pragma once

#include "oscillators/HarmonicLevels.h"
#include "oscillators/SpurGenerator.h"
#include "oscillators/TableSearch.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace jq04
{

/** Plays the triangle wave of either model from the band-limited levels of its recorded cycles,
    with its own spur generator. */
class WavetableTriangle
{
public:
    /** The band-limited triangle levels of one model at one rate: immutable once built and
        shared through the cache. The model selects the recorded cycles and frequencies. */
    struct Tables
    {
        double sampleRate = 0.0;
        bool model = false;
        int numCycles = 0;
        std::vector<float> levelData;
        std::vector<float> fundamentalAmp;
        std::vector<int> firstLevel;
        std::vector<int> levelCount;
        std::vector<int64_t> levelOffset;
        int harmonicLimit[kWavetableLevels] = {};
        std::vector<float> logFrequencies;     // log of each cycle frequency, for the reads

        /** Fills everything but fundamentalAmp; sampleRate, model and numCycles are set first. */
        void build();
    };

    /** The cached set of the model at the rate, built on its first request. */
    static std::shared_ptr<const Tables> getTables (double sampleRate, bool model);

    /** Takes the set of `model` at the rate and prepares the spurs with the model's profile. */
    void prepare (double newSampleRate);

    float render (double phase, double frequency);

    double sampleRate = 44100.0;
    bool model = false;   // false Mark I, true Mark II
    std::shared_ptr<const Tables> tables;
    SpurGenerator spurs;
    TableSearch search;             // the last read's cycle pair and level, for the next read
};

} // namespace jq04
