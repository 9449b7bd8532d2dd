/*
 * Points the process-wide settings file and cache directory into a temporary folder, and resets
 * both paths to empty at the end, so one test's settings and queue do not reach the next.
 */
#pragma once

#include "Core/PathProvider.h"
#include "Core/Settings.h"

#include "testsupport/TempDir.h"

#include <QDir>
#include <QString>

namespace UsageTraceTest {

// Settings and cache directory of the test's own for the test's life.
class Environment
{
public:
    Environment()
    {
        Core::Settings::getInstance().setFilePath(path("settings.ini"));
        Core::PathProvider::setCacheDirectoryPath(path("cache"));
    }
    ~Environment()
    {
        Core::PathProvider::setCacheDirectoryPath(QString());
        Core::Settings::getInstance().setFilePath(QString());
    }

    QString path(const char* name) const { return QString::fromStdString(m_dir.file(name).string()); }
    // Absolute and with native separators, because tests compare it literally with the logger's
    // argument.
    QString queueDirectory() const { return QDir::toNativeSeparators(QDir(path("cache/UxLogs")).absolutePath()); }

private:
    TestSupport::TempDir m_dir;
};

} // namespace UsageTraceTest
