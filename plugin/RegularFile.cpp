#include "RegularFile.h"

#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
 #include <cerrno>
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

std::optional<juce::MemoryBlock> readRegularFile (const juce::File& file, size_t maxBytes)
{
   #if JUCE_LINUX || JUCE_BSD || JUCE_MAC
    // Without O_NONBLOCK, opening a FIFO would wait here; for a regular file it changes nothing.
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;

    const juce::ScopeGuard closeFile { [fd] { ::close (fd); } };

    struct stat status {};
    if (::fstat (fd, &status) != 0 || ! S_ISREG (status.st_mode) || static_cast<juce::uint64> (status.st_size) > maxBytes)
        return std::nullopt;

    // Read to the end, since the file may have grown since fstat.
    juce::MemoryOutputStream bytes;
    char chunk[8192];

    for (;;)
    {
        const auto got = ::read (fd, chunk, sizeof (chunk));

        if (got == 0)
            return bytes.getMemoryBlock();

        if (got < 0 && errno == EINTR)
            continue;

        if (got < 0 || bytes.getDataSize() + static_cast<size_t> (got) > maxBytes)
            return std::nullopt;

        bytes.write (chunk, static_cast<size_t> (got));
    }
   #else
    // Elsewhere the framework's stream, bounded all the same; read one byte past the limit to
    // tell a file that has grown past it.
    if (! file.existsAsFile() || file.getSize() > static_cast<juce::int64> (maxBytes))
        return std::nullopt;

    juce::FileInputStream in (file);
    juce::MemoryBlock bytes;
    if (! in.openedOk() || in.readIntoMemoryBlock (bytes, static_cast<juce::pointer_sized_int> (maxBytes + 1)) > maxBytes)
        return std::nullopt;

    return bytes;
   #endif
}
