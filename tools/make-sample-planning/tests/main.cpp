#include "tools/make-sample-planning/SampleWriter.h"

#include <QCoreApplication>

#include <gmock/gmock.h>

int main(int argc, char** argv)
{
    testing::InitGoogleMock(&argc, argv);
    QCoreApplication application(argc, argv);
    // The version the sample was saved with: saving it again unchanged then keeps the case as it is.
    QCoreApplication::setApplicationVersion(QString::fromLatin1(SamplePlanning::kApplicationVersion));
    return RUN_ALL_TESTS();
}
