#pragma once

#include <vector>

namespace TestSupport {

// Makes every call of the given system calls (numbers from <sys/syscall.h>) fail with error, for this process and
// the threads it starts from now on, as a system or file system that refuses them would: for helper processes of
// tests. False, with nothing changed, where the system offers no such filter.
// Threads: call it before the process starts threads that must be filtered too.
bool refuseSystemCalls(const std::vector<unsigned>& calls, int error);

} // namespace TestSupport
