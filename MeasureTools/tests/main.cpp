#include "testsupport/ModalDialogDriver.h"

#include <QApplication>

#include <gmock/gmock.h>

int main(int argc, char** argv)
{
    testing::InitGoogleMock(&argc, argv);
    // Death tests start a fresh process instead of forking one that runs Qt.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Views, tools and their handles are painted without a screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    TestSupport::UnexpectedDialogGuard guard;
    return RUN_ALL_TESTS();
}
