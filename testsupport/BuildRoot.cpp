// Test and benchmark programs name the files of the build tree by their path from its root, the same in every
// checkout (vek_path_definitions in cmake/VekTargets.cmake): they start there, wherever they are started from.
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

const bool kStartedInBuildRoot = [] {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error)
        std::filesystem::current_path(program.parent_path() / VEK_BUILD_ROOT_FROM_PROGRAMS, error);
    if (error)
        std::fprintf(stderr, "cannot change to the build tree's root: %s\n", error.message().c_str());
    return !error;
}();

} // namespace
