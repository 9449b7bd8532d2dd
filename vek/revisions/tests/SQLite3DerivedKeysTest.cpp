#include "vek/revisions/SQLite3DerivedKeys.h"
#include "vek/revisions/SQLite3FragmentStore.h"

#include "testsupport/PipeRelease.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <sys/stat.h>

namespace {

// The salt is read by the file's name after the database library opened it, so what lies at the name then may be
// anything: only a regular file long enough gives a salt, and a pipe put there gives none at once instead of holding
// the store's opening up until a writer comes.
TEST(SQLite3DerivedKeys, TheSaltIsReadFromARegularFileOnlyAndNeverWaitsOnAPipe)
{
    TestSupport::TempDir dir("vek-salt");
    const std::string database = dir.file("store.vantorel").string();
    {
        vek::EncryptionKey key{};
        key[0] = 7;
        vek::SQLite3FragmentStore(database, dir.path().string() + "/", key,
                                  vek::SQLite3FragmentStore::OpenMode::CreateNew);
    }
    std::string head(16, '\0');
    std::ifstream(database, std::ios::binary).read(&head[0], 16);
    const struct
    {
        const char* name;
        std::function<void(const std::string& path)> make;
        bool salted;
    } cases[] = {
        {"a store's database", [&database](const std::string& path) { std::filesystem::copy_file(database, path); },
         true},
        {"a file shorter than a salt", [](const std::string& path) { std::ofstream(path) << "fifteen bytes.."; },
         false},
        {"a folder", [](const std::string& path) { std::filesystem::create_directory(path); }, false},
        {"nothing", [](const std::string&) {}, false},
        {"a pipe", [](const std::string& path) { ASSERT_EQ(0, ::mkfifo(path.c_str(), 0600)); }, false},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file("at-" + std::to_string(++number)).string();
        c.make(path);
        vek::optional<vek::SQLite3DerivedKeys::Salt> salt;
        EXPECT_TRUE(TestSupport::endsWithoutPipeRelease({path}, [&] {
            salt = vek::SQLite3DerivedKeys::ReadSalt(path);
        })) << "the reading waited on the pipe";
        ASSERT_EQ(c.salted, bool(salt));
        if (salt) {
            EXPECT_EQ(head, std::string(salt->begin(), salt->end()));
        }
    }
}

} // namespace
