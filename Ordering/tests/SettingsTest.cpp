/*
 * Tests the ordering settings through the shared Core::Settings instance, which the fixture points
 * at an ini file in a fresh temporary directory for each test, so no test sees values stored by
 * another.
 */
#include "Ordering/Settings.h"

#include "Core/Settings.h"
#include "testsupport/TempDir.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

class OrderingSettings : public testing::Test
{
protected:
    OrderingSettings() : folder("vek-ordering-settings")
    {
        Core::Settings::getInstance().setFilePath(QString::fromStdString(folder.file("settings.ini").string()));
    }
    // Runs before folder is destroyed, so the shared instance lets go of the path while the
    // directory still exists.
    ~OrderingSettings() override { Core::Settings::getInstance().setFilePath(QString()); }

    TestSupport::TempDir folder;
};

TEST_F(OrderingSettings, AbsentValuesTakeTheirDefaults)
{
    EXPECT_TRUE(Ordering::Settings::isDeltaUploadingEnabled());
    EXPECT_EQ(43200, Ordering::Settings::getSynchronizationTimeout());
    EXPECT_FALSE(Ordering::Settings::getSynchronizationTime().isValid());
}

TEST_F(OrderingSettings, StoredValuesAreRead)
{
    Core::Settings::getInstance().setValue("Ordering", "DeltaUploading", false, true);
    Core::Settings::getInstance().setValue("Ordering", "SynchronizationTimeout", 60, true);
    EXPECT_FALSE(Ordering::Settings::isDeltaUploadingEnabled());
    EXPECT_EQ(60, Ordering::Settings::getSynchronizationTimeout());
}

TEST_F(OrderingSettings, SynchronizationTimeReadsBackAsTheSameInstant)
{
    // A fixed offset of one hour: 01:30 here is 00:30 UTC. The setting reads back in UTC, so the
    // clock time differs and the instants are compared instead.
    const QDateTime local(QDate(2026, 3, 29), QTime(1, 30), QTimeZone(3600));
    Ordering::Settings::setSynchronizationTime(local);
    const QDateTime read = Ordering::Settings::getSynchronizationTime();
    ASSERT_TRUE(read.isValid());
    EXPECT_EQ(local.toMSecsSinceEpoch(), read.toMSecsSinceEpoch());
    EXPECT_EQ(Qt::UTC, read.timeSpec());
}

} // namespace
