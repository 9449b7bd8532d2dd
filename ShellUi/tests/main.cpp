#include "testsupport/ModalDialogDriver.h"
#include "testsupport/service/NoSecretsInLog.h"

#include <QApplication>

#include <gmock/gmock.h>

int main(int argc, char** argv)
{
    testing::InitGoogleMock(&argc, argv);
    // Death tests start a fresh process instead of forking one that runs Qt and worker threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // One platform per test process: the window's tests need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VANTOREL Editor"));
    TestSupport::UnexpectedDialogGuard unexpectedDialogs;
    // The harness signs in against the loopback service; none of its secrets may reach the log.
    testing::AddGlobalTestEnvironment(new TestSupport::NoSecretsInLog);
    return RUN_ALL_TESTS();
}
