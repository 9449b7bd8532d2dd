#include "Core/SingleInstanceController.h"

#include <QCoreApplication>

// A second process for the single-instance tests: starts the controller under the application name that the
// test gives and ends with the controller's result as exit code.
int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(qEnvironmentVariable("CORE_TEST_APPLICATION_NAME"));
    return Core::SingleInstanceController::start();
}
