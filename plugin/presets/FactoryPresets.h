#pragma once

#include <array>

/** One factory preset: the file name that forms its key and its whole preset document
    (UTF-8, CR LF line ends), both compiled into the program. */
struct FactoryPreset
{
    const char* fileName;
    const char* document;
};

inline constexpr int kNumFactoryPresets = 23;

/** The factory presets in list order: 11 of the Mark I model, then 12 of the Mark II. The row
    index is the preset's factory index. Generated from resources/presets/factory. */
extern const std::array<FactoryPreset, kNumFactoryPresets> factoryPresetTable;
