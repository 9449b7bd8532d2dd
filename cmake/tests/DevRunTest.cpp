// ./dev run and ./dev deps, run from a copy of the script in a checkout of stand-ins: its checks, configure and build
// steps succeed doing nothing, and its program writes down where it started and with what. The program runs in the
// build tree's root (testsupport/BuildRoot.cpp).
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

// What ./dev deps does where packages are missing, with stand-ins of dpkg and apt that print apt's status lines
// (APT::Status-Fd) between their own: a line per phase and per tenth of the download and the installation, and
// apt's own lines only when it fails.
struct DepsCase
{
    const char* what;
    // The stand-in dpkg-query's answer for these packages: not installed.
    const char* missing;
    // The stand-in's answer to "apt-get install": its exit status.
    int installStatus;
    const char* expectedOutput;
    int expectedExitCode;
};

TEST(DevDeps, SaysHowFarTheInstallationIsAndShowsAptsOwnLinesOnlyWhenItFails)
{
    const DepsCase cases[] = {
        {"nothing missing", "", 0, "", 0},
        {"two missing", "xauth sqlcipher", 0,
         "dev: installing 2 Debian package(s): sqlcipher xauth\n"
         "dev: updating the package lists\n"
         "dev: downloading packages: 0%\n"
         "dev: downloading packages: 50%\n"
         "dev: downloading packages: 100%\n"
         "dev: installing packages: 0%\n"
         "dev: installing packages: 33%\n"
         "dev: installing packages: 66%\n"
         "dev: installing packages: 100%\n",
         0},
        {"an installation that fails", "xauth", 100,
         "dev: installing 1 Debian package(s): xauth\n"
         "dev: updating the package lists\n"
         "dev: downloading packages: 0%\n"
         "dev: downloading packages: 50%\n"
         "dev: downloading packages: 100%\n"
         "dev: installing packages: 0%\n"
         "dev: installing packages: 33%\n"
         "dev: installing packages: 66%\n"
         "dev: installing packages: 100%\n"
         "Hit:1 http://deb.example/debian bookworm InRelease\n"
         "Get:1 http://deb.example/debian bookworm/main amd64 xauth\n"
         "Setting up xauth ...\n"
         "E: Sub-process /usr/bin/dpkg returned an error code (1)\n"
         "dev: installing the packages failed; apt's whole output is in ",
         1},
    };
    for (const DepsCase& c : cases) {
        SCOPED_TRACE(c.what);
        const TestSupport::TempDir checkout("vek-dev-deps-checkout");
        fs::copy_file(fs::path(VEK_SOURCE_ROOT) / "dev", checkout.file("dev"));
        TestSupport::setModeOf(checkout.file("dev"), 0755);
        const fs::path tools = checkout.file("tools-on-path");
        const fs::path record = checkout.file("apt-get-install");
        writeScript(tools / "dpkg-query",
                    "for package; do\n"
                    "    case \" " +
                        std::string(c.missing) +
                        " \" in *\" $package \"*) continue ;; esac\n"
                        "    case \"$package\" in -*) ;; *) echo \"$package install ok installed\" ;; esac\n"
                        "done\n");
        // Status lines as apt writes them: an item, the percentage done as a decimal, a text.
        writeScript(tools / "apt-get",
                    "[ \"$1\" = update ] && { echo 'Hit:1 http://deb.example/debian bookworm InRelease'; exit 0; }\n"
                    "{ echo \"$DEBIAN_FRONTEND\"; readlink /proc/self/fd/0; } > '" +
                        record.string() +
                        "'\n"
                        "echo 'dlstatus:1:0:Retrieving file 1 of 2'\n"
                        "echo 'Get:1 http://deb.example/debian bookworm/main amd64 xauth'\n"
                        "echo 'dlstatus:2:50.5:Retrieving file 2 of 2'\n"
                        "echo 'dlstatus:2:100:Retrieving file 2 of 2'\n"
                        "echo 'pmstatus:dpkg-exec:0.0000:Running dpkg'\n"
                        "echo 'pmstatus:xauth:1.2e-05:Preparing xauth'\n"
                        "echo 'pmstatus:xauth:33.3333:Unpacking xauth'\n"
                        "echo 'pmstatus:xauth:39.9:Unpacking xauth'\n"
                        "echo 'Setting up xauth ...'\n"
                        "echo 'pmstatus:xauth:66.6667:Configuring xauth'\n"
                        "echo 'pmstatus:xauth:100:Installed xauth'\n"
                        "[ " +
                        std::to_string(c.installStatus) +
                        " -eq 0 ] ||\n"
                        "    echo 'E: Sub-process /usr/bin/dpkg returned an error code (1)' >&2\n"
                        "exit " +
                        std::to_string(c.installStatus) + "\n");
        writeScript(tools / "sudo", "exec \"$@\"\n");

        QProcess dev;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PATH"), QString::fromStdString(tools.string()) + QLatin1Char(':') +
                                                       environment.value(QStringLiteral("PATH")));
        environment.insert(QStringLiteral("TMPDIR"), QString::fromStdString(checkout.file("tmp").string()));
        environment.remove(QStringLiteral("DEBIAN_FRONTEND"));
        fs::create_directories(checkout.file("tmp"));
        dev.setProcessEnvironment(environment);
        dev.setProcessChannelMode(QProcess::MergedChannels);
        dev.start(QString::fromStdString(checkout.file("dev").string()), {QStringLiteral("deps")});
        dev.closeWriteChannel();
        ASSERT_TRUE(dev.waitForFinished(60000));
        const std::string output = dev.readAll().toStdString();
        EXPECT_EQ(c.expectedExitCode, dev.exitCode()) << output;
        if (c.expectedExitCode == 0) {
            EXPECT_EQ(c.expectedOutput, output);
            EXPECT_TRUE(fs::is_empty(checkout.file("tmp"))) << "the log of a good run is removed";
        } else {
            EXPECT_EQ(0u, output.rfind(c.expectedOutput, 0)) << output;
            const std::string log = output.substr(output.rfind(' ') + 1, output.size() - output.rfind(' ') - 2);
            EXPECT_NE(std::string::npos, textOf(log).find("pmstatus:xauth:100:Installed xauth")) << log;
        }
        if (*c.missing) {
            EXPECT_EQ("noninteractive\n/dev/null\n", textOf(record)) << "no question may wait for an answer";
        } else {
            EXPECT_FALSE(fs::exists(record)) << "apt-get ran";
        }
    }
}

} // namespace
