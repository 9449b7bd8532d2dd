/*
 * Sets up Google Mock, a Qt application and one global test environment, then runs the tests.
 */
#include "testsupport/service/NoSecretsInLog.h"

#include <QCoreApplication>

#include <gmock/gmock.h>

int main(int argc, char** argv)
{
    testing::InitGoogleMock(&argc, argv);
    QCoreApplication application(argc, argv);
    testing::AddGlobalTestEnvironment(new TestSupport::NoSecretsInLog({"body-marker"}));
    return RUN_ALL_TESTS();
}
