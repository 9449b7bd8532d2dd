/*
 * Reads and writes one path through the shared Core::Settings instance, both under the same group
 * and key, so a value set here is what getFilesPath() returns later.
 */
#include "ShellUi/Settings.h"

#include "Core/Settings.h"

namespace ShellUi {

namespace {

const QString settings_group = QStringLiteral("ShellUi");
const QString files_path_key = QStringLiteral("FilesPath");

} // namespace

QString Settings::getFilesPath(const QString& defaultPath)
{
    return Core::Settings::getInstance().getValue(settings_group, files_path_key, defaultPath).toString();
}

void Settings::setFilesPath(const QString& path)
{
    Core::Settings::getInstance().setValue(settings_group, files_path_key, path, true);
}

} // namespace ShellUi
