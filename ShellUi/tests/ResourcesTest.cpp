/*
 * Checks what the library carries as Qt resources and how the shell's files path is stored. One
 * list of resource paths drives a check that each can be found and, fonts aside, decoded; two of
 * the pictures are also read as raw text. Resource registration and the settings object are shared
 * by the whole process, so the tests that change them work in a fixed order and end by setting
 * them again for whatever runs next.
 */
#include "ShellUi/Settings.h"

#include "Core/Settings.h"

#include "testsupport/TempDir.h"

#include <QFile>
#include <QImage>
#include <QStringList>

#include <gtest/gtest.h>

// The library's own registration functions, as the resource compiler names them for a collection.
int qInitResources_ShellUi();
// Both functions have to be declared at global scope: inside the unnamed namespace below they
// would be different functions, and the link would fail.
int qCleanupResources_ShellUi();

namespace {

// Every picture the forms, style sheets and shell parts name, with the fonts and the about box's symbols.
const QStringList resource_paths = {
    ":/Fonts/OpenSans-Light.ttf",
    ":/Fonts/OpenSans-LightItalic.ttf",
    ":/Fonts/OpenSans-Regular.ttf",
    ":/Fonts/OpenSans-Italic.ttf",
    ":/Fonts/OpenSans-Semibold.ttf",
    ":/Fonts/OpenSans-SemiboldItalic.ttf",
    ":/Fonts/OpenSans-Bold.ttf",
    ":/Fonts/OpenSans-BoldItalic.ttf",
    ":/Fonts/OpenSans-ExtraBold.ttf",
    ":/Fonts/OpenSans-ExtraBoldItalic.ttf",
    ":/Icons/Save.svg",
    ":/Icons/SaveDisabled.svg",
    ":/Icons/Upload.svg",
    ":/Icons/RevertChanges.svg",
    ":/Icons/RevertChangesDisabled.svg",
    ":/Icons/Undo.svg",
    ":/Icons/UndoDisabled.svg",
    ":/Icons/Redo.svg",
    ":/Icons/RedoDisabled.svg",
    ":/Icons/Measurement.svg",
    ":/Icons/MeasurementDisabled.svg",
    ":/Icons/Help.svg",
    ":/Icons/Layout.svg",
    ":/Icons/AccountOnline.svg",
    ":/Icons/AccountOffline.svg",
    ":/Icons/AccountDisabled.svg",
    ":/Icons/Select.svg",
    ":/Icons/Move.svg",
    ":/Icons/Rotate.svg",
    ":/Icons/Zoom.svg",
    ":/Icons/Layout/ArrowDropdown.svg",
    ":/Icons/Layout/3d.svg",
    ":/Icons/Layout/Axial.svg",
    ":/Icons/Layout/CrossSectional.svg",
    ":/Icons/Layout/Panoramic.svg",
    ":/Icons/Layout/3dAxial.svg",
    ":/Icons/Layout/3dCrossSectional.svg",
    ":/Icons/Layout/AxialCrossSectional.svg",
    ":/Icons/3DAxialClipped.svg",
    ":/Icons/3DCrossSectionalClipped.svg",
    ":/Icons/BrightnessIcon.svg",
    ":/Icons/ContrastIcon.svg",
    ":/Icons/ProgressChunk.png",
    ":/Icons/NotificationWidget/Hide.svg",
    ":/Icons/SidePanel/Implant.svg",
    ":/Icons/SidePanel/FixationScrew.svg",
    ":/Icons/SidePanel/Expand.svg",
    ":/Icons/SidePanel/Expanded.svg",
    ":/Icons/SidePanel/Collapse.svg",
    ":/Icons/SidePanel/Collapsed.svg",
    ":/Icons/SidePanel/Visible.svg",
    ":/Icons/SidePanel/Invisible.svg",
    ":/Icons/SidePanel/Remove.svg",
    ":/Icons/SidePanel/Change.svg",
    ":/Icons/SidePanel/Colission.svg",
    "://Icons/SidePanel/Colission.svg",
    ":/Icons/Success.svg",
    ":/Icons/Application.svg",
    ":/Icons/Arrow.png",
    ":/AboutDialog/Logo.png",
    ":/AboutDialog/RX.png",
    ":/AboutDialog/Manufacturer.png",
    ":/AboutDialog/Manufacturer2.png",
    ":/AboutDialog/eIFU.png",
    ":/AboutDialog/REF.png",
    ":/AboutDialog/CE0120.png",
};

TEST(ShellUiResources, EveryNamedPathResolvesAndEveryPictureDecodes)
{
    // Colission.svg is listed with ":/" and with "://", so both spellings have to resolve.
    for (const QString& path : resource_paths) {
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
        // Fonts are only looked up, since QImage cannot decode them. For an SVG, a null image can
        // also mean that Qt's SVG image plugin was not found.
        if (!path.endsWith(QLatin1String(".ttf"))) {
            EXPECT_FALSE(QImage(path).isNull()) << path.toStdString();
        }
    }
}

TEST(ShellUiResources, ObjectPicturesHoldTheColourPlaceholderEightTimes)
{
    for (const char* path : {":/Icons/SidePanel/Implant.svg", ":/Icons/SidePanel/FixationScrew.svg"}) {
        QFile file(QString::fromLatin1(path));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path;
        // Counts occurrences in the file's text, not shapes: an element with the colour as both
        // fill and stroke adds two.
        EXPECT_EQ(file.readAll().count("#123456"), 8) << path;
    }
}

TEST(ShellUiResources, AProgramUnregistersAndRegistersTheCollectionOnDemand)
{
    const QString path = QStringLiteral(":/Icons/Save.svg");
    ASSERT_TRUE(QFile::exists(path)) << "registered when the library was loaded";
    // From here until the collection is registered again, no test in the process could load its
    // pictures. The checks in between are EXPECT, because a failing ASSERT would return early and
    // leave it unregistered.
    EXPECT_EQ(qCleanupResources_ShellUi(), 1);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(qInitResources_ShellUi(), 1);
    EXPECT_TRUE(QFile::exists(path));
}

TEST(ShellUiSettings, FilesPathIsTheCallersDefaultUntilOneIsStored)
{
    TestSupport::TempDir dir;
    Core::Settings& settings = Core::Settings::getInstance();
    // Comes before the first read, so that the default is tested against a new file and the write
    // below lands there.
    settings.setFilePath(QString::fromStdString(dir.file("settings.ini").string()));

    EXPECT_EQ(ShellUi::Settings::getFilesPath(QStringLiteral("/home/user/Documents")),
              QStringLiteral("/home/user/Documents"));
    ShellUi::Settings::setFilesPath(QStringLiteral("/data/plannings"));
    EXPECT_EQ(ShellUi::Settings::getFilesPath(QStringLiteral("/home/user/Documents")),
              QStringLiteral("/data/plannings"));
    // Reads past ShellUi::Settings to pin the group and key, since renaming either would orphan
    // paths already stored.
    EXPECT_EQ(settings.getValue(QStringLiteral("ShellUi"), QStringLiteral("FilesPath")).toString(),
              QStringLiteral("/data/plannings"));

    // The settings object outlives this test, so it must not keep pointing into the temporary
    // folder.
    settings.setFilePath(QString());
}

} // namespace
