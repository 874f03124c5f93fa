// Generates the recorded waveform data of both models, checks every convention the engine relies
// on, and writes it for linking into the engine.
//
//   jq04_waveform_generator --source <file.cpp> [--incbin <data folder>]
//
// Without --incbin the source holds the values as initialisers.

#include "Conventions.h"
#include "EmbedWriter.h"
#include "RecordedData.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <string_view>

namespace
{

// The entries point into data rather than copying it, so data must outlive the returned list; main
// keeps both in one scope until writing is done. The eight fixed sets give two arrays each, the
// two PWM sets four each and the noise loop one: 16 + 8 + 1 = 25.
std::vector<waveforms::EmbeddedArray> arraysOf (const waveforms::RecordedData& data)
{
    std::vector<waveforms::EmbeddedArray> arrays;

    for (const auto& set : data.fixedWaves)
    {
        arrays.push_back ({ set.frequenciesName, &set.frequencies });
        arrays.push_back ({ set.cyclesName, &set.cycles });
    }

    for (const auto& set : data.pwm)
    {
        arrays.push_back ({ set.prefix + "Frequencies", &set.frequencies });
        arrays.push_back ({ set.prefix + "Widths", &set.widths });
        arrays.push_back ({ set.prefix + "TableA", &set.a });
        arrays.push_back ({ set.prefix + "TableB", &set.b });
    }

    arrays.push_back ({ "noiseFloorLoop", &data.noiseFloorLoop });
    return arrays;
}

int usage()
{
    std::fputs ("usage: jq04_waveform_generator --source <file.cpp> [--incbin <data folder>]\n", stderr);
    return 2;
}

} // namespace

int main (int argc, char** argv)
{
    std::string source, incbinFolder;

    // Options are read as name and value pairs. The bound i + 1 < argc keeps argv[i + 1] valid and
    // leaves a trailing unpaired argument to the check below.
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const std::string_view option (argv[i]);

        if (option == "--source")
            source = argv[i + 1];
        else if (option == "--incbin")
            incbinFolder = argv[i + 1];
        else
            return usage();
    }

    // argc counts the program name, so complete pairs make it odd. "--source a.cpp --incbin" gives
    // argc 4 and ends in the usage text.
    if (source.empty() || argc % 2 == 0)
        return usage();

    // Generation itself can throw, for instance when a rounding residue cannot be balanced or the
    // noise level does not settle. That ends in exit code 1, as a broken convention does; wrong
    // arguments give 2.
    try
    {
        const auto start = std::chrono::steady_clock::now();
        const auto data = waveforms::makeRecordedData();
        const auto report = waveforms::checkConventions (data);

        // The measured figures are printed before the failures are looked at, so the log has them
        // for a failed run too.
        for (const auto& line : report.figures)
            std::printf ("  %s\n", line.c_str());

        // This return comes before either writer is called, so tables that break a convention
        // never replace an earlier output.
        if (! report.failures.empty())
        {
            for (const auto& failure : report.failures)
                std::fprintf (stderr, "waveform data: %s\n", failure.c_str());

            std::fprintf (stderr, "waveform data: %zu conventions broken, nothing written\n", report.failures.size());
            return 1;
        }

        const auto arrays = arraysOf (data);
        const char* header = "data/RecordedWaveforms.h";

        if (incbinFolder.empty())
            waveforms::writeInitialiserEmbedding (source, "jq04", header, arrays);
        else
            waveforms::writeIncbinEmbedding (source, incbinFolder, "jq04", header, arrays);

        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        std::printf ("waveform data: %zu tables generated, checked and written in %.2f s\n", arrays.size(), elapsed.count());
        return 0;
    }
    catch (const std::exception& e)
    {
        std::fprintf (stderr, "waveform data: %s\n", e.what());
        return 1;
    }
}
