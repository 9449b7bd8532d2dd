#include <QApplication>

#include <gmock/gmock.h>

int main(int argc, char** argv)
{
    testing::InitGoogleMock(&argc, argv);
    // Death tests start a fresh process instead of forking one that runs Qt and worker threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The platform is left as the test runner sets it: xcb on its virtual display, where the 3D views get real
    // OpenGL contexts.
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
