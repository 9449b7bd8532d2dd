#include "Core/FileNameCodec.h"
#include "Core/SingleInstanceController.h"

#include <QCoreApplication>

#include <climits>
#include <cstdio>

#include <unistd.h>

// A second process for the single-instance tests: starts the controller under the application name that the
// test gives, prints the cause of a failure ("failure <n>", the number of SingleInstanceController::Failure) and,
// on its error stream, the folders it passed over, and ends with the controller's result as exit code. With
// CORE_TEST_LEAVE_FOLDER set it first removes its (empty) working folder, so that it cannot tell where it was started.
int main(int argc, char** argv)
{
    // As the program's main does.
    Core::FileNameCodec::installForLocale();
    if (qEnvironmentVariableIsSet("CORE_TEST_LEAVE_FOLDER")) {
        char folder[PATH_MAX];
        if (!getcwd(folder, sizeof(folder)) || rmdir(folder) != 0) {
            std::perror("cannot remove the working folder");
            return 3;
        }
    }
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(qEnvironmentVariable("CORE_TEST_APPLICATION_NAME"));
    const int result = Core::SingleInstanceController::start();
    std::printf("failure %d\n", static_cast<int>(Core::SingleInstanceController::getFailure()));
    for (const Core::SingleInstanceController::PassedOver& passed : Core::SingleInstanceController::getPassedOver())
        std::fprintf(stderr, "%s; ", qPrintable(passed.describe()));
    Core::SingleInstanceController::stop();
    return result;
}
