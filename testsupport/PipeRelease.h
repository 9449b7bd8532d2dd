#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <vector>

namespace TestSupport {

// Runs work on a thread of its own, for a test of code that must never wait on a pipe put at a file's name. Where
// the work has not ended within bound, it is taken to hang on one of the pipes: they are opened for writing and
// drained, over and over, until it ends, and a process whose work does not end even so is aborted, so that such a
// test fails instead of holding its run up for good. True when the work ended without that help; what the work
// threw is thrown here once it ended.
// Threads: any thread; the work runs on another one.
bool endsWithoutPipeRelease(const std::vector<std::filesystem::path>& pipes, const std::function<void()>& work,
                            std::chrono::seconds bound = std::chrono::seconds(20));

} // namespace TestSupport
