#include <QCoreApplication>

#include <gmock/gmock.h>

int main(int argc, char** argv)
{
    testing::InitGoogleMock(&argc, argv);
    // Death tests start a fresh process instead of forking one that runs Qt and pool threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QCoreApplication application(argc, argv);
    // Saving records this version in the case's modification history.
    QCoreApplication::setApplicationVersion(QStringLiteral("2.2.0.115"));
    return RUN_ALL_TESTS();
}
