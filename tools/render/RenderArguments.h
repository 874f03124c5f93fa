#pragma once

#include "OfflineRenderer.h"
#include "VoiceSettings.h"

#include <string>
#include <vector>

namespace jq04
{

/** What the offline renderer was asked to do: the settings (defaults plus overrides), the
    rate, the note events, the length and the file to write. */
struct RenderArguments
{
    VoiceSettings settings;
    double sampleRate = 48000.0;
    double seconds = 0.0;
    std::vector<NoteEvent> events;
    std::string outputPath;
};

/** How to call the renderer, for --help and after a bad argument. */
extern const char* const kRenderUsage;

/** Reads the command-line arguments (without the program name). On a bad argument returns
    false with a message that names it; `result` is then unspecified. */
bool parseRenderArguments (const std::vector<std::string>& arguments, RenderArguments& result, std::string& error);

} // namespace jq04
