#include "testsupport/ModalDialogDriver.h"
#include "testsupport/service/NoSecretsInLog.h"

#include <QApplication>

#include <gmock/gmock.h>

int main(int argc, char** argv)
{
    testing::InitGoogleMock(&argc, argv);
    // Death tests start a fresh process instead of forking one that runs Qt and worker threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Over the whole run, neither the mesh files' password nor the one a test sets may reach the log.
    testing::AddGlobalTestEnvironment(new TestSupport::NoSecretsInLog({"4crowned87265139", "a changed password"}));
    // Widgets and pictures on Qt's offscreen platform; no screen is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    TestSupport::UnexpectedDialogGuard guard;
    return RUN_ALL_TESTS();
}
