#pragma once

#include "testsupport/TempDir.h"

#include <QString>
#include <QVariant>

namespace TestSupport {

// Points the application settings at a fresh file for the life of the object, then back at the default file.
class SettingsFile
{
public:
    SettingsFile();
    ~SettingsFile();
    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;

    void set(const QString& group, const QString& key, const QVariant& value);

private:
    TempDir m_dir;
};

} // namespace TestSupport
