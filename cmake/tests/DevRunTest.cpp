// ./dev run, run from a copy of the script in a checkout of stand-ins: its checks, configure and build steps succeed
// doing nothing, and its program writes down where it started and with what. The program runs in the build tree's
// root (testsupport/BuildRoot.cpp).
#include "testsupport/FileModes.h"
#include "testsupport/TempDir.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

void writeScript(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "#!/bin/sh\n" << text;
    TestSupport::setModeOf(path, 0755);
}

std::string textOf(const fs::path& path)
{
    std::ifstream file(path);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A relative file name given to ./dev run means a file in the folder where the command was typed, so the program
// starts there and not in the checkout (a folder name with a space, as users' folders have).
TEST(DevRun, StartsTheProgramInTheCallersFolderWithItsArguments)
{
    const TestSupport::TempDir checkout("vek-dev-run-checkout");
    const TestSupport::TempDir caller("vek-dev-run-caller");
    const fs::path callersFolder = caller.file("typed here");
    fs::create_directories(callersFolder);
    const fs::path record = checkout.file("program-started");

    fs::copy_file(fs::path(VEK_SOURCE_ROOT) / "dev", checkout.file("dev"));
    TestSupport::setModeOf(checkout.file("dev"), 0755);
    writeScript(checkout.file("build/bin/EditorApp"),
                "{ pwd -P; for argument; do echo \"$argument\"; done; } > '" + record.string() + "'\n");
    writeScript(checkout.file("build/bin/make-sample-planning"), "for last; do :; done\n: > \"$last\"\n");
    const fs::path tools = checkout.file("tools-on-path");
    // Every package the dependency check asks about is installed; nothing may be installed.
    writeScript(tools / "dpkg-query",
                "for package; do\n"
                "    case \"$package\" in -*) ;; *) echo \"$package install ok installed\" ;; esac\n"
                "done\n");
    writeScript(tools / "cmake", "exit 0\n");
    for (const char* installer : {"apt-get", "sudo"})
        writeScript(tools / installer, "echo \"$0 must not run\" >&2\nexit 1\n");

    QProcess dev;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PATH"), QString::fromStdString(tools.string()) + QLatin1Char(':') +
                                                   environment.value(QStringLiteral("PATH")));
    environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":stand-in"));
    dev.setProcessEnvironment(environment);
    dev.setProcessChannelMode(QProcess::MergedChannels);
    dev.setWorkingDirectory(QString::fromStdString(callersFolder.string()));
    dev.start(QString::fromStdString(checkout.file("dev").string()),
              {QStringLiteral("run"), QStringLiteral("--document"), QStringLiteral("mine.vantorel")});
    ASSERT_TRUE(dev.waitForFinished(60000));
    const std::string output = dev.readAll().toStdString();
    ASSERT_EQ(QProcess::NormalExit, dev.exitStatus()) << output;
    EXPECT_EQ(0, dev.exitCode()) << output;
    EXPECT_EQ(fs::canonical(callersFolder).string() + "\n--document\nmine.vantorel\n", textOf(record)) << output;
}

} // namespace
