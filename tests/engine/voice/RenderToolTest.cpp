// The renderer program end to end: the float WAV file it writes, read back field by field and
// sample by sample.

#include "OfflineRenderer.h"
#include "RenderArguments.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace jq04::test
{
namespace
{

std::string readFile (const std::filesystem::path& path)
{
    std::error_code error;
    const auto size = std::filesystem::file_size (path, error);
    if (error)
        return {};
    std::string bytes (size, '\0');
    std::ifstream (path, std::ios::binary).read (bytes.data(), static_cast<std::streamsize> (bytes.size()));
    return bytes;
}

uint32_t littleEndian (const std::string& bytes, size_t at, int count)
{
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char> (bytes[at + (size_t) i]);
    return value;
}

/** The chunks of a RIFF WAVE file by id, or nothing when the file is not one. */
std::map<std::string, std::string> waveChunks (const std::string& file)
{
    std::map<std::string, std::string> chunks;
    if (file.size() < 12 || file.compare (0, 4, "RIFF") != 0 || file.compare (8, 4, "WAVE") != 0
        || littleEndian (file, 4, 4) != file.size() - 8)
        return chunks;

    for (size_t at = 12; at + 8 <= file.size();)
    {
        const auto size = littleEndian (file, at + 4, 4);
        if (at + 8 + size > file.size())
            return {};
        chunks[file.substr (at, 4)] = file.substr (at + 8, size);
        at += 8 + size + (size & 1); // chunks are padded to an even length
    }
    return chunks;
}

TEST (RenderTool, WritesAWavFile)
{
    const auto path = std::filesystem::temp_directory_path() / ("jq04-render-" + std::to_string (::getpid()) + ".wav");
    const std::vector<std::string> arguments { "--rate", "44100", "--note", "0:60:0.1", "--seconds", "0.2", path.string() };

    std::string command = "'" JQ04_RENDER_PROGRAM "'";
    for (const auto& argument : arguments)
        command += " '" + argument + "'";
    const int status = std::system (command.c_str());
    ASSERT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0) << command;

    const auto file = readFile (path);
    std::filesystem::remove (path);

    // Mono 32-bit IEEE float at the requested rate, with the frame count that a file in a
    // non-PCM format carries in its fact chunk.
    const auto chunks = waveChunks (file);
    ASSERT_TRUE (chunks.count ("fmt ") && chunks.count ("fact") && chunks.count ("data")) << file.size() << " bytes";
    const auto& format = chunks.at ("fmt ");
    ASSERT_GE (format.size(), 16u);
    EXPECT_EQ (littleEndian (format, 0, 2), 3u);            // IEEE float
    EXPECT_EQ (littleEndian (format, 2, 2), 1u);            // channels
    EXPECT_EQ (littleEndian (format, 4, 4), 44100u);        // frames per second
    EXPECT_EQ (littleEndian (format, 8, 4), 44100u * 4u);   // bytes per second
    EXPECT_EQ (littleEndian (format, 12, 2), 4u);           // bytes per frame
    EXPECT_EQ (littleEndian (format, 14, 2), 32u);          // bits per sample

    constexpr size_t kFrames = 8820; // 0.2 s
    const auto& data = chunks.at ("data");
    ASSERT_EQ (data.size(), kFrames * 4);
    EXPECT_EQ (littleEndian (chunks.at ("fact"), 0, 4), kFrames);

    std::vector<float> samples (kFrames);
    std::memcpy (samples.data(), data.data(), data.size()); // little-endian, as this machine

    double peak = 0.0;
    for (const float s : samples)
    {
        ASSERT_TRUE (std::isfinite (s));
        peak = std::max (peak, static_cast<double> (std::abs (s)));
    }
    EXPECT_GT (peak, 0.05);

    // The very samples that the renderer gives for the same request.
    RenderArguments request;
    std::string error;
    ASSERT_TRUE (parseRenderArguments (arguments, request, error)) << error;
    OfflineRenderer renderer (request.settings, request.sampleRate);
    EXPECT_EQ (samples, renderer.render (request.events, request.seconds));
}

} // namespace
} // namespace jq04::test
