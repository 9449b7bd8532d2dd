#include <QApplication>

#include <gmock/gmock.h>

int main(int argc, char** argv)
{
    testing::InitGoogleMock(&argc, argv);
    // The platform stays as ./dev test sets it: xcb on its Xvfb, whose clipboard other programs share.
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
