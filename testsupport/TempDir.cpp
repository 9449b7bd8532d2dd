/*
 * Creates a uniquely named directory with mkdtemp and deletes its whole tree when the object dies.
 * Creation failure throws, while file system errors during removal go into an error_code that is
 * not read.
 */
#include "testsupport/TempDir.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace TestSupport {

TempDir::TempDir(const std::string& i_prefix) : TempDir(i_prefix, std::filesystem::temp_directory_path()) {}

TempDir::TempDir(const std::string& i_prefix, const std::filesystem::path& i_parent)
{
    std::string pattern = (i_parent / (i_prefix + "-XXXXXX")).string();
    // mkdtemp replaces the six X's in place, so it gets a writable, null-terminated copy, and
    // pattern stays intact for the message.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data()))
        throw std::runtime_error("TempDir: cannot create a directory from " + pattern);
    m_path = buffer.data();
}

TempDir::~TempDir()
{
    std::error_code ignored;
    // Tests may leave read-only folders behind; give them back write access so removal succeeds.
    for (auto it = std::filesystem::recursive_directory_iterator(m_path, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     ignored);
    // The iterator does not visit the root itself, whose entries can be removed only with write
    // access to it.
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ignored);
    std::filesystem::remove_all(m_path, ignored);
}

} // namespace TestSupport
