/*
 * Builds a whole WAV image in memory, a fixed-size header followed by the samples as little-endian
 * bytes, and then puts it on disk. The size check comes first because the header's length fields
 * are 32 bits wide. The bytes go to a newly created file with a random suffix, and only after a
 * successful close does that file take the target's name; on a failed write or rename it is
 * removed.
 */
#include "FloatWavWriter.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

namespace jq04
{

namespace
{
    constexpr uint16_t kFormatIeeeFloat = 3;
    constexpr uint16_t kBitsPerSample = 32;
    constexpr uint32_t kBytesPerSample = kBitsPerSample / 8;
    // 12 bytes for RIFF and WAVE, 8 + 18 for fmt, 8 + 4 for fact and 8 for the data header make
    // 58. Any change to the chunks in header() must change this number.
    constexpr uint32_t kHeaderBytes = 58;   // RIFF, fmt (18 bytes), fact and data headers
    constexpr int kTemporaryNameAttempts = 16;

    // Appends the low `count` bytes of the value, lowest first: 58 with a count of 4 becomes 3A 00
    // 00 00. The count may be at most 4, the width of the value.
    void appendLittleEndian (std::vector<unsigned char>& bytes, uint32_t value, int count)
    {
        for (int i = 0; i < count; ++i)
            bytes.push_back (static_cast<unsigned char> (value >> (8 * i)));
    }

    void appendTag (std::vector<unsigned char>& bytes, const char* tag)
    {
        bytes.insert (bytes.end(), tag, tag + 4);
    }

    std::vector<unsigned char> header (uint32_t frames, uint32_t rate)
    {
        const uint32_t dataBytes = frames * kBytesPerSample;
        std::vector<unsigned char> bytes;

        appendTag (bytes, "RIFF");
        // The RIFF size leaves out its own tag and size field, hence the 8. Ten frames give 40
        // data bytes and a size of 90, in a file of 98 bytes.
        appendLittleEndian (bytes, kHeaderBytes - 8 + dataBytes, 4);
        appendTag (bytes, "WAVE");

        appendTag (bytes, "fmt ");
        appendLittleEndian (bytes, 18, 4);
        appendLittleEndian (bytes, kFormatIeeeFloat, 2);
        appendLittleEndian (bytes, 1, 2);                       // channels
        appendLittleEndian (bytes, rate, 4);
        appendLittleEndian (bytes, rate * kBytesPerSample, 4);  // bytes per second
        appendLittleEndian (bytes, kBytesPerSample, 2);         // block align
        appendLittleEndian (bytes, kBitsPerSample, 2);
        appendLittleEndian (bytes, 0, 2);                       // no extension

        // Files in a non-PCM format carry their frame count in a fact chunk.
        appendTag (bytes, "fact");
        appendLittleEndian (bytes, 4, 4);
        appendLittleEndian (bytes, frames, 4);

        appendTag (bytes, "data");
        appendLittleEndian (bytes, dataBytes, 4);
        return bytes;
    }

    /** Creates a file that did not exist before, next to the target. */
    std::FILE* createTemporary (const std::filesystem::path& target, std::filesystem::path& temporary)
    {
        std::random_device random;

        for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt)
        {
            char suffix[32];
            std::snprintf (suffix, sizeof (suffix), ".%08x.tmp", static_cast<unsigned> (random()));
            // Starts again from the target each time, so that suffixes do not pile up. The suffix
            // extends the file name, which keeps the file in the target's folder and the later
            // rename within one file system.
            temporary = target;
            temporary += suffix;

            // The x mode makes fopen fail when the name is taken, so no existing file is
            // overwritten; the next attempt draws another suffix. After the last failure errno
            // still tells the caller why.
            if (auto* file = std::fopen (temporary.string().c_str(), "wbx"))
                return file;
        }

        return nullptr;
    }
}

bool writeFloatWav (const std::string& path, const std::vector<float>& samples, double sampleRate, std::string& error)
{
    const uint32_t rate = static_cast<uint32_t> (std::lround (sampleRate));
    // At most 1073741809 samples pass, which keeps the sums in header() and the cast of the size
    // below within 32 bits.
    if (samples.size() > (UINT32_MAX - kHeaderBytes) / kBytesPerSample)
    {
        error = "too many samples for a WAV file";
        return false;
    }

    const std::filesystem::path target (path);
    std::filesystem::path temporary;
    auto* file = createTemporary (target, temporary);

    if (file == nullptr)
    {
        error = "cannot create a temporary file next to " + path + ": " + std::strerror (errno);
        return false;
    }

    const auto head = header (static_cast<uint32_t> (samples.size()), rate);
    std::vector<unsigned char> data (samples.size() * kBytesPerSample);

    for (size_t i = 0; i < samples.size(); ++i)
    {
        // Copies the float's bit pattern; the shifts below then give the same byte order on any
        // host.
        uint32_t bits = 0;
        std::memcpy (&bits, &samples[i], sizeof (bits));

        for (uint32_t b = 0; b < kBytesPerSample; ++b)
            data[i * kBytesPerSample + b] = static_cast<unsigned char> (bits >> (8 * b));
    }

    bool written = std::fwrite (head.data(), 1, head.size(), file) == head.size()
                && std::fwrite (data.data(), 1, data.size(), file) == data.size();
    // fclose stands first so that the file is closed even after a failed write. Buffered bytes may
    // reach the disk only here, so its result counts as well.
    written = (std::fclose (file) == 0) && written;

    std::error_code renameError;
    if (written)
        std::filesystem::rename (temporary, target, renameError);

    if (! written || renameError)
    {
        error = "cannot write " + path + (renameError ? ": " + renameError.message() : std::string());
        // A separate error code keeps a failed removal from throwing or changing the message.
        std::error_code ignored;
        std::filesystem::remove (temporary, ignored);
        return false;
    }

    return true;
}

} // namespace jq04
