#pragma once

#include <QDir>
#include <QImage>
#include <QString>

namespace ViewPanesTests {

// Writes what a test painted into the build tree's test-output folder, to be looked at.
inline void savePicture(const QImage& image, const QString& name)
{
    const QString folder = QStringLiteral(VIEWPANES_TEST_OUTPUT_DIR);
    QDir().mkpath(folder);
    image.save(folder + QStringLiteral("/ViewPanes-") + name + QStringLiteral(".png"));
}

} // namespace ViewPanesTests
