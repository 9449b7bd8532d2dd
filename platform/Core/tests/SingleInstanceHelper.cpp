#include "Core/SingleInstanceController.h"

#include <QCoreApplication>

#include <cstdio>

// A second process for the single-instance tests: starts the controller under the application name that the
// test gives, prints the cause of a failure ("failure <n>", the number of SingleInstanceController::Failure) and,
// on its error stream, the folders it passed over, and ends with the controller's result as exit code.
int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(qEnvironmentVariable("CORE_TEST_APPLICATION_NAME"));
    const int result = Core::SingleInstanceController::start();
    std::printf("failure %d\n", static_cast<int>(Core::SingleInstanceController::getFailure()));
    for (const Core::SingleInstanceController::PassedOver& passed : Core::SingleInstanceController::getPassedOver())
        std::fprintf(stderr, "%s; ", qPrintable(passed.describe()));
    Core::SingleInstanceController::stop();
    return result;
}
