// Openings of a planning as another process runs them, for the tests of the journal recovery:
// "stop <planning>" opens the planning as a load opens it (the journal beside it copied and rolled back into it) and,
// whatever came of that, prints "opened" and stops for good with its copies beside the planning: killed, it is an
// opening that died after the rollback.
// "without-links <planning>" loads the planning where every hard link is refused as a file system that keeps none
// refuses it (EPERM), and prints the cause the load left for the user; it prints "unconfined" and loads nothing where
// the system offers no such filter.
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
#include <exception>
#include <iostream>
#include <memory>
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

int loadWithoutLinks(const QString& planning)
{
    // As a file system that keeps no hard links refuses them.
    if (!TestSupport::refuseSystemCalls({__NR_link, __NR_linkat}, EPERM)) {
        std::cout << "unconfined" << std::endl;
        return 0;
    }
    Model::Document document;
    const auto progress = std::make_shared<Core::Progress>(true);
    const bool loaded = Loading::load(planning, document, progress);
    document.setClosed();
    std::cout << (loaded ? "loaded" : progress->getErrorMessage().toStdString()) << std::endl;
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3)
        return 2;
    if (arguments[1] == QLatin1String("stop"))
        return stop(arguments[2]);
    if (arguments[1] == QLatin1String("without-links"))
        return loadWithoutLinks(arguments[2]);
    return 2;
}
