#pragma once

#include <string>
#include <vector>

namespace jq04
{

/** Writes mono 32-bit float samples as a WAV file. The data goes to a new temporary file in
    the same folder, which then replaces the target by a rename, so a failed write never
    leaves a partial or damaged file behind. Returns false with a message on failure. */
bool writeFloatWav (const std::string& path, const std::vector<float>& samples, double sampleRate, std::string& error);

} // namespace jq04
