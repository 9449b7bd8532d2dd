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

#include "Core/Progress.h"
#include "Model/Document.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <cstddef>
#include <exception>
#include <iostream>
#include <memory>
#include <vector>

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Every call that makes a hard link fails with EPERM, for this process and the threads it starts.
bool refuseHardLinks()
{
    const unsigned refused[] = {__NR_link, __NR_linkat};
    std::vector<sock_filter> program;
    program.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)));
    for (const unsigned call : refused) {
        program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, call, 0, 1));
        program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EPERM & SECCOMP_RET_DATA)));
    }
    program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    const sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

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
    if (!refuseHardLinks()) {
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
