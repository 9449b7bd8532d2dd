/*
 * Runs the tests under a QApplication on Qt's offscreen platform, which is set first because the
 * application's constructor picks the platform plugin.
 */
#include <QApplication>

#include <gmock/gmock.h>

int main(int argc, char** argv)
{
    testing::InitGoogleMock(&argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
