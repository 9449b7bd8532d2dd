/*
 * Test entry point: it hands the arguments to GoogleMock, builds the Qt application, redirects
 * settings and paths into a temporary folder, then runs the tests and returns their result as the
 * exit code.
 */
#include "testsupport/ModalDialogDriver.h"
#include "testsupport/TempDir.h"

#include "Core/PathProvider.h"
#include "Core/Settings.h"

#include <QApplication>

#include <gmock/gmock.h>

// The flavours' tests: offscreen widgets, the program's identity, and settings, data and cache folders of the
// run's own.
int main(int argc, char** argv)
{
    testing::InitGoogleMock(&argc, argv);
    // Set before QApplication is constructed, because Qt chooses its platform plug-in there; a
    // later change would have no effect.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VANTOREL Editor"));
    QApplication::setOrganizationName(QStringLiteral("Vantorel"));
    const TestSupport::TempDir folder("vek-flavours");
    Core::Settings::getInstance().setFilePath(QString::fromStdString(folder.file("settings.ini").string()));
    Core::PathProvider::setDataDirectoryPath(QString::fromStdString(folder.file("data").string()));
    Core::PathProvider::setCacheDirectoryPath(QString::fromStdString(folder.file("cache").string()));
    const TestSupport::UnexpectedDialogGuard guard;
    const int result = RUN_ALL_TESTS();
    return result;
}
