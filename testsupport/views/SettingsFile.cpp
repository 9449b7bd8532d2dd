/*
 * Redirects the process-wide settings singleton to settings.ini in a temporary directory, writes
 * values through that same singleton, and ends the redirection on destruction.
 */
#include "testsupport/views/SettingsFile.h"

#include <Core/Settings.h>

namespace TestSupport {

SettingsFile::SettingsFile() : m_dir("vek-view-settings")
{
    Core::Settings::getInstance().setFilePath(QString::fromStdString(m_dir.file("settings.ini").string()));
}

SettingsFile::~SettingsFile()
{
    Core::Settings::getInstance().setFilePath(QString());
}

void SettingsFile::set(const QString& group, const QString& key, const QVariant& value)
{
    Core::Settings::getInstance().setValue(group, key, value, false);
}

} // namespace TestSupport
