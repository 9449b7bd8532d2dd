#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QLibrary;

namespace Core::Internal {

// Plug-in names come from command lines and links: only letters are accepted, so a name can neither leave the
// application directory nor name another file.
bool isPluginName(const QString& name);

// lib<name>.so in the application directory.
QString pluginPath(const QString& name);

// Loads the plug-in of that name; null, with the reason logged behind logPrefix and given in o_error (when not
// null), when the name is refused, the file is missing or does not load.
std::unique_ptr<QLibrary> loadPlugin(const char* logPrefix, const QString& name, QString* o_error = nullptr);

// The names of the plug-ins in the application directory that export the function, sorted. The files are read,
// never loaded: none of their code runs.
QStringList pluginsExporting(const char* function);

} // namespace Core::Internal
