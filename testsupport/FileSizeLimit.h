#pragma once

#include <csignal>
#include <sys/resource.h>

namespace TestSupport {

// Makes writes of this process fail beyond a file size, as they fail on a full disk (with EFBIG instead of
// ENOSPC), for as long as it lives; root is subject to it too. The signal such a write raises is ignored
// meanwhile. Use it on the test's own thread, with nothing else writing files.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_previous);
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = m_previous;
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }

    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = nullptr;
};

} // namespace TestSupport
