/*
 * Runs the work on a second thread and, once the bound has passed, keeps opening the pipes from
 * this side so that a blocked open, read or write can go on.
 */
#include "testsupport/PipeRelease.h"

#include <cstdio>
#include <cstdlib>
#include <future>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TestSupport {

namespace {

// A reader waiting for a writer goes on and reads the pipe's end; a writer waiting on a full pipe gets room.
void release(const std::filesystem::path& pipe)
{
    for (const int mode : {O_WRONLY, O_RDONLY}) {
        // O_NONBLOCK keeps this helper from hanging itself: opening a pipe for writing fails at
        // once when it has no reader, and the drain ends on an empty pipe.
        const int descriptor = ::open(pipe.c_str(), mode | O_NONBLOCK | O_CLOEXEC);
        if (descriptor < 0)
            continue;
        struct stat status
        {
        };
        if (mode == O_RDONLY && ::fstat(descriptor, &status) == 0 && S_ISFIFO(status.st_mode)) {
            char buffer[65536];
            while (::read(descriptor, buffer, sizeof buffer) > 0) {
            }
        }
        ::close(descriptor);
    }
}

} // namespace

bool endsWithoutPipeRelease(const std::vector<std::filesystem::path>& pipes, const std::function<void()>& work,
                            std::chrono::seconds bound)
{
    std::future<void> done = std::async(std::launch::async, work);
    if (done.wait_for(bound) == std::future_status::ready) {
        done.get();
        return true;
    }
    // With a bound of 20 s, help starts after 20 s and the abort follows about 60 s later.
    const auto giveUp = std::chrono::steady_clock::now() + 3 * bound;
    while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        if (std::chrono::steady_clock::now() > giveUp) {
            std::fprintf(stderr, "the work still hangs although its pipes were released: the tests stop here\n");
            // Returning or throwing would hang too: the future of std::async waits for the work in
            // its destructor.
            std::abort();
        }
        for (const std::filesystem::path& pipe : pipes)
            release(pipe);
    }
    done.get();
    return false;
}

} // namespace TestSupport
