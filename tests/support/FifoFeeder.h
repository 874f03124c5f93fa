#pragma once

#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace jq04test
{
/** A FIFO at `path`, with a writer that hands `content` to whoever opens it for reading, each
    time, for as long as this lives. A reader that opens it the ordinary way, which waits for a
    writer, so gets `content` as if from a file and goes on: that fault shows as a wrong result
    instead of a hang. A reader that refuses the FIFO after a non-blocking open reads nothing. */
class FifoFeeder
{
public:
    FifoFeeder (std::string fifoPath, std::string fifoContent)
        : path (std::move (fifoPath)), content (std::move (fifoContent)), made (::mkfifo (path.c_str(), 0600) == 0)
    {
        feeder = std::thread ([this] { feed(); });
    }

    ~FifoFeeder()
    {
        stop = true;
        feeder.join();
    }

    bool wasMade() const { return made; }

    static bool isFifo (const std::string& name)
    {
        struct stat status {};
        return ::lstat (name.c_str(), &status) == 0 && S_ISFIFO (status.st_mode);
    }

    FifoFeeder (const FifoFeeder&) = delete;
    FifoFeeder& operator= (const FifoFeeder&) = delete;

private:
    static bool isFifo (int fd)
    {
        struct stat status {};
        return ::fstat (fd, &status) == 0 && S_ISFIFO (status.st_mode);
    }

    const std::string path;
    const std::string content;
    const bool made;
    std::atomic<bool> stop { false };
    std::thread feeder;

    void feed()
    {
        // A reader that closes before the write makes it fail with EPIPE; the signal that
        // would come with it must not end the test program.
        sigset_t brokenPipe;
        sigemptyset (&brokenPipe);
        sigaddset (&brokenPipe, SIGPIPE);
        pthread_sigmask (SIG_BLOCK, &brokenPipe, nullptr);

        while (! stop)
        {
            // Opening for writing without blocking succeeds only while a reader has it open.
            const int fd = ::open (path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);

            if (fd < 0)
            {
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
                continue;
            }

            // Once the FIFO has been moved away, a file of that name gets nothing.
            if (isFifo (fd))
            {
                [[maybe_unused]] const auto written = ::write (fd, content.data(), content.size());
            }

            ::close (fd);
        }
    }
};
} // namespace jq04test
