#pragma once

#include <vector>

namespace TestSupport {

// Makes every call of the given system calls (numbers from <sys/syscall.h>) fail with error, for this process and
// the threads it starts from now on, as a system or file system that refuses them would: for helper processes of
// tests. False, with nothing changed, where the system offers no such filter.
// Threads: call it before the process starts threads that must be filtered too.
bool refuseSystemCalls(const std::vector<unsigned>& calls, int error);

// Makes the calls of one system call whose argument (0-based index) has any of the bits of flags set fail with error,
// as a file system that lacks a flag refuses it (renameat2's RENAME_EXCHANGE: EINVAL); other calls pass. As above.
bool refuseSystemCallFlags(unsigned call, unsigned argument, unsigned flags, int error);

} // namespace TestSupport
