#include "testsupport/ModalDialogDriver.h"

#include <QApplication>

#include <gmock/gmock.h>

int main(int argc, char** argv)
{
    testing::InitGoogleMock(&argc, argv);
    // The platform stays as ./dev test sets it: xcb on its Xvfb, with a real pointer.
    QApplication application(argc, argv);
    TestSupport::UnexpectedDialogGuard guard;
    return RUN_ALL_TESTS();
}
