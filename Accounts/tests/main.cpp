#include "testsupport/service/NoSecretsInLog.h"

#include <QApplication>

#include <gmock/gmock.h>

int main(int argc, char** argv)
{
    testing::InitGoogleMock(&argc, argv);
    // Death tests start a fresh process instead of forking one that runs Qt.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The sign-in form and the account button are shown and typed into without a screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // The passwords the suites make up hold one of these.
    testing::AddGlobalTestEnvironment(
        new TestSupport::NoSecretsInLog({"wrong-password-", "token-for-tests", "s3cret"}));
    return RUN_ALL_TESTS();
}
