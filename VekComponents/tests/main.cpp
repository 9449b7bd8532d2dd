#include <QApplication>

#include <gmock/gmock.h>

int main(int argc, char** argv)
{
    testing::InitGoogleMock(&argc, argv);
    // Death tests start a fresh process instead of forking one that runs Qt and worker threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Pictures are painted into images, not onto a screen: the display the test runner provides is not used.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
