// Openings of a planning as another process runs them, for the tests of the journal recovery:
// "<action> <step> <count> <confinement> <planning>" loads the planning and, when its journal recovery reaches the step
// for the count-th time, kills itself with SIGKILL ("kill": an opening that dies there), prints "held" and stops for
// good ("hold": an opening under way there, to be killed by the test), or prints "held" and goes on once a line arrives
// on its input ("wait": the test acts on the files meanwhile). The confinement is "plain", "proc-hidden" (the process
// sees an empty /proc, as in a container that mounts none), "no-links" (every hard link is refused, as a file system
// that keeps none refuses it, EPERM) or "no-exchange" (renameat2 refuses RENAME_EXCHANGE with EINVAL, as exFAT through
// FUSE does). With the action "load" (and "-" for step and count) it only loads. It
// prints "not reached" where the load ended before the step, then, and for "load" always, what the load left for the
// user: "loaded" or the cause; "unconfined" where the confinement cannot be made here.
// "race <planning>" loads the planning each time a line arrives on its input, and prints "loaded" or the cause the
// load left for the user, one line each; it ends with its input.
#include "Loading/internal/LoadProcedure.h"
#include "testsupport/SystemCallFilter.h"

#include "Core/Progress.h"
#include "Model/Document.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <csignal>
#include <iostream>
#include <map>
#include <memory>
#include <string>

#include <sched.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>

namespace {

using Loading::internal::RecoveryStep;

// What the load left for the user, on one line.
std::string loadOnce(const QString& planning, const Loading::internal::OpeningOptions& options = {})
{
    Model::Document document;
    const auto progress = std::make_shared<Core::Progress>(true);
    const bool loaded =
        Loading::internal::load(planning, document, progress, &Loading::internal::createDocumentBuilder, options);
    document.setClosed();
    return loaded ? "loaded" : progress->getErrorMessage().replace(QLatin1Char('\n'), QLatin1Char(' ')).toStdString();
}

// A mount namespace of the process's own with an empty file system over /proc: /proc/self/fd leads nowhere.
bool hideProc()
{
    return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount("none", "/proc", "tmpfs", 0, nullptr) == 0 && ::access("/proc/self/fd", F_OK) != 0;
}

bool confine(const QString& confinement)
{
    if (confinement == QLatin1String("proc-hidden"))
        return hideProc();
    if (confinement == QLatin1String("no-links"))
        return TestSupport::refuseSystemCalls({__NR_link, __NR_linkat}, EPERM);
    if (confinement == QLatin1String("no-exchange"))
        return TestSupport::refuseSystemCallFlags(__NR_renameat2, 4, RENAME_EXCHANGE, EINVAL);
    return true;
}

int run(const QString& action, const QString& stepName, int count, const QString& confinement, const QString& planning)
{
    const std::map<QString, RecoveryStep> steps{
        {QStringLiteral("locked"), RecoveryStep::Locked},
        {QStringLiteral("folder-made"), RecoveryStep::FolderMade},
        {QStringLiteral("planning-chunk"), RecoveryStep::PlanningChunk},
        {QStringLiteral("copied"), RecoveryStep::Copied},
        {QStringLiteral("rolled"), RecoveryStep::Rolled},
        {QStringLiteral("built"), RecoveryStep::Built},
        {QStringLiteral("replaced"), RecoveryStep::Replaced},
        {QStringLiteral("journal-removed"), RecoveryStep::JournalRemoved},
        {QStringLiteral("refused"), RecoveryStep::Refused},
    };
    const bool loadOnly = action == QLatin1String("load");
    if (!loadOnly && action != QLatin1String("kill") && action != QLatin1String("hold") &&
        action != QLatin1String("wait"))
        return 2;
    const auto step = steps.find(stepName);
    if (!loadOnly && (step == steps.end() || count < 1))
        return 2;
    if (confinement != QLatin1String("plain") && confinement != QLatin1String("proc-hidden") &&
        confinement != QLatin1String("no-links") && confinement != QLatin1String("no-exchange"))
        return 2;
    if (!confine(confinement)) {
        std::cout << "unconfined" << std::endl;
        return 0;
    }
    Loading::internal::OpeningOptions options;
    if (!loadOnly) {
        auto reached = std::make_shared<int>(0);
        options.step = [target = step->second, count, reached, action](RecoveryStep now) {
            if (now != target || ++*reached != count)
                return;
            if (action == QLatin1String("kill"))
                ::kill(::getpid(), SIGKILL);
            std::cout << "held" << std::endl;
            if (action == QLatin1String("wait")) {
                std::string line;
                std::getline(std::cin, line);
                return;
            }
            for (;;)
                ::pause();
        };
    }
    const std::string result = loadOnce(planning, options);
    if (!loadOnly)
        std::cout << "not reached" << std::endl;
    std::cout << result << std::endl;
    return 0;
}

int race(const QString& planning)
{
    std::string line;
    while (std::getline(std::cin, line))
        std::cout << loadOnce(planning) << std::endl;
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const QString mode = arguments.value(1);
    if (mode == QLatin1String("race") && arguments.size() == 3)
        return race(arguments[2]);
    if (arguments.size() == 6)
        return run(mode, arguments[2], arguments[3].toInt(), arguments[4], arguments[5]);
    return 2;
}
