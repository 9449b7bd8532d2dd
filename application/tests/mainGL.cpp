#include <QApplication>

#include <gmock/gmock.h>

int main(int argc, char** argv)
{
    testing::InitGoogleMock(&argc, argv);
    // The platform stays as ./dev test sets it: xcb on its Xvfb.
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
