// jq04_render: plays one voice offline into a WAV file, to listen to the engine without a host.

#include "FloatWavWriter.h"
#include "OfflineRenderer.h"
#include "RenderArguments.h"

#include <cstdio>
#include <string>
#include <vector>

int main (int argc, char** argv)
{
    const std::vector<std::string> arguments (argv + 1, argv + argc);

    // Help is looked for before anything is parsed, so it also works beside arguments that would
    // be refused.
    for (const auto& argument : arguments)
    {
        if (argument == "--help" || argument == "-h")
        {
            std::fputs (jq04::kRenderUsage, stdout);
            return 0;
        }
    }

    jq04::RenderArguments request;
    std::string error;

    if (! jq04::parseRenderArguments (arguments, request, error))
    {
        std::fprintf (stderr, "jq04_render: %s\n\n%s", error.c_str(), jq04::kRenderUsage);
        // The exit status tells the cases apart: 2 for bad arguments, 1 for a file that could not
        // be written and 0 for success or help.
        return 2;
    }

    jq04::OfflineRenderer renderer (request.settings, request.sampleRate);
    // The whole render is held in memory before the output file is touched.
    const auto samples = renderer.render (request.events, request.seconds);

    if (! jq04::writeFloatWav (request.outputPath, samples, request.sampleRate, error))
    {
        std::fprintf (stderr, "jq04_render: %s\n", error.c_str());
        return 1;
    }

    std::printf ("wrote %s: %zu samples at %.0f Hz\n", request.outputPath.c_str(), samples.size(), request.sampleRate);
    return 0;
}
