// Openings of a planning as another process runs them, for the tests of the journal recovery:
// "stop <planning>" opens the planning as a load opens it (the journal beside it copied and rolled back into it) and,
// whatever came of that, prints "opened" and stops for good with its copies beside the planning: killed, it is an
// opening that died after the rollback.
// "without-links <planning>" loads the planning where every hard link is refused as a file system that keeps none
// refuses it (EPERM), and prints the cause the load left for the user; it prints "unconfined" and loads nothing where
// the system offers no such filter.
// "kill <step> <count> <links> <planning>" loads the planning and kills itself (SIGKILL) when its journal recovery
// reaches the step for the count-th time, the journal put back by a link ("links"), written anew as where /proc is
// hidden ("proc-hidden"), or where every hard link is refused ("no-links"); it prints "not reached" where the load
// ended first, and "unconfined" where no hard link could be refused.
// "race <planning>" loads the planning each time a line arrives on its input, and prints "loaded" or the cause the
// load left for the user, one line each; it ends with its input.
#include "Loading/Context.h"
#include "Loading/Loading.h"
#include "Loading/internal/ProjectOpening.h"
#include "testsupport/SystemCallFilter.h"

#include "Core/Progress.h"
#include "Model/Document.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <csignal>
#include <exception>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <sys/syscall.h>
#include <unistd.h>

namespace {

int stop(const QString& planning)
{
    Loading::Context context;
    context.progress = std::make_shared<Core::Progress>(true);
    try {
        Loading::internal::openProject(planning, context);
    } catch (const std::exception& error) {
        std::cerr << error.what() << std::endl;
    }
    std::cout << "opened" << std::endl;
    for (;;)
        ::pause();
}

bool refuseHardLinks()
{
    // As a file system that keeps no hard links refuses them.
    return TestSupport::refuseSystemCalls({__NR_link, __NR_linkat}, EPERM);
}

// What the load left for the user, on one line.
std::string loadOnce(const QString& planning, const Loading::internal::RecoveryOptions& options = {})
{
    Model::Document document;
    const auto progress = std::make_shared<Core::Progress>(true);
    const bool loaded =
        Loading::internal::load(planning, document, progress, &Loading::internal::createDocumentBuilder, options);
    document.setClosed();
    return loaded ? "loaded" : progress->getErrorMessage().replace(QLatin1Char('\n'), QLatin1Char(' ')).toStdString();
}

int loadWithoutLinks(const QString& planning)
{
    if (!refuseHardLinks()) {
        std::cout << "unconfined" << std::endl;
        return 0;
    }
    std::cout << loadOnce(planning) << std::endl;
    return 0;
}

int killAt(const QString& stepName, int count, const QString& links, const QString& planning)
{
    using Loading::internal::RecoveryStep;
    const std::map<QString, RecoveryStep> steps{
        {QStringLiteral("restoring"), RecoveryStep::Restoring},
        {QStringLiteral("journal-linked"), RecoveryStep::JournalLinked},
        {QStringLiteral("journal-body-written"), RecoveryStep::JournalBodyWritten},
        {QStringLiteral("journal-body-synced"), RecoveryStep::JournalBodySynced},
        {QStringLiteral("journal-header-written"), RecoveryStep::JournalHeaderWritten},
        {QStringLiteral("journal-written"), RecoveryStep::JournalWritten},
        {QStringLiteral("planning-truncated"), RecoveryStep::PlanningTruncated},
        {QStringLiteral("planning-chunk"), RecoveryStep::PlanningChunk},
        {QStringLiteral("planning-written"), RecoveryStep::PlanningWritten},
        {QStringLiteral("journal-copy-removed"), RecoveryStep::JournalCopyRemoved},
        {QStringLiteral("planning-copy-removed"), RecoveryStep::PlanningCopyRemoved},
    };
    const auto step = steps.find(stepName);
    if (step == steps.end() || count < 1)
        return 2;
    Loading::internal::RecoveryOptions options;
    if (links == QLatin1String("proc-hidden")) {
        options.link = [](int, const QString&) { return ENOENT; };
    } else if (links == QLatin1String("no-links")) {
        if (!refuseHardLinks()) {
            std::cout << "unconfined" << std::endl;
            return 0;
        }
    } else if (links != QLatin1String("links")) {
        return 2;
    }
    auto reached = std::make_shared<int>(0);
    options.step = [target = step->second, count, reached](RecoveryStep now) {
        if (now == target && ++*reached == count)
            ::kill(::getpid(), SIGKILL);
    };
    loadOnce(planning, options);
    std::cout << "not reached" << std::endl;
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
    if (mode == QLatin1String("stop") && arguments.size() == 3)
        return stop(arguments[2]);
    if (mode == QLatin1String("without-links") && arguments.size() == 3)
        return loadWithoutLinks(arguments[2]);
    if (mode == QLatin1String("kill") && arguments.size() == 6)
        return killAt(arguments[2], arguments[3].toInt(), arguments[4], arguments[5]);
    if (mode == QLatin1String("race") && arguments.size() == 3)
        return race(arguments[2]);
    return 2;
}
