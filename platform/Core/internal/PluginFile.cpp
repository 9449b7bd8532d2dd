#include "Core/internal/PluginFile.h"

#include "Core/PathProvider.h"

#include "Logger/Log.h"

#include <QFileInfo>
#include <QLibrary>

namespace Core::Internal {

bool isPluginName(const QString& name)
{
    if (name.isEmpty())
        return false;
    for (const QChar c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            return false;
    return true;
}

QString pluginPath(const QString& name)
{
    return PathProvider::getApplicationDirectoryPath() + QStringLiteral("/lib") + name + QStringLiteral(".so");
}

std::unique_ptr<QLibrary> loadPlugin(const char* logPrefix, const QString& name)
{
    if (!isPluginName(name)) {
        LOGGER_ERROR(logPrefix, "refused plug-in name \"" << name.left(64) << "\": letters only.");
        return nullptr;
    }
    const QString path = pluginPath(name);
    if (!QFileInfo(path).isFile()) {
        LOGGER_ERROR(logPrefix, "plug-in not found: " << path);
        return nullptr;
    }
    auto library = std::make_unique<QLibrary>(path);
    if (!library->load()) {
        LOGGER_ERROR(logPrefix, "cannot load plug-in " << path << ": " << library->errorString());
        return nullptr;
    }
    return library;
}

} // namespace Core::Internal
