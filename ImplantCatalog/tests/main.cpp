#include <QGuiApplication>

#include <gmock/gmock.h>

int main(int argc, char** argv)
{
    testing::InitGoogleMock(&argc, argv);
    // Death tests start a fresh process instead of forking one that runs Qt and worker threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Pictures need a GUI application; no screen is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
