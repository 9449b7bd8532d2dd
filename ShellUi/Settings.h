#pragma once

#include "ShellUiExport.h"

#include <QString>

namespace ShellUi {

// The shell's own setting: the folder last used to open a file, group "ShellUi", key "FilesPath".
// Threads: any (the settings service is thread-safe).
class SHELLUI_EXPORT Settings
{
public:
    Settings() = delete;

    static QString getFilesPath(const QString& defaultPath);
    static void setFilesPath(const QString& path);
};

} // namespace ShellUi
