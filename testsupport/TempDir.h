#pragma once

#include <filesystem>
#include <string>

namespace TestSupport {

// A fresh directory under the system temp folder (or the parent given), removed with everything in it on
// destruction.
class TempDir
{
public:
    explicit TempDir(const std::string& i_prefix = "vek-test");
    // Below a parent the test chose: paths whose length matters (a socket's) must not depend on TMPDIR.
    TempDir(const std::string& i_prefix, const std::filesystem::path& i_parent);
    ~TempDir();

    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path file(const std::string& i_name) const { return m_path / i_name; }

private:
    std::filesystem::path m_path;
};

} // namespace TestSupport
