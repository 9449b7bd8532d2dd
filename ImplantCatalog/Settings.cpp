/*
 * Reads and writes the implant library's values under one group of Core::Settings. The two limits
 * go through shared helpers that clamp on reading as well as on writing, while the mesh password
 * passes through as a string.
 */
#include "ImplantCatalog/Settings.h"

#include "Core/Settings.h"

#include <algorithm>

namespace ImplantCatalog {

namespace {

const QString group = QStringLiteral("ImplantCatalog");
const QString redirection_limit_key = QStringLiteral("RedirectionLimit");
const QString parallel_downloading_limit_key = QStringLiteral("ParallelDownloadingLimit");
const QString mesh_password_key = QStringLiteral("MeshPassword");
const QString default_mesh_password = QStringLiteral("4crowned87265139");

int readCount(const QString& key, int defaultValue)
{
    bool ok = false;
    const int value = Core::Settings::getInstance().getValue(group, key, defaultValue).toInt(&ok);
    // The clamp also catches a negative default or an entry changed outside these setters: -3
    // reads as 0. When the conversion fails, the result is 0 and not defaultValue, so the caller's
    // default does not stand in for an unreadable entry.
    return ok ? std::max(value, 0) : 0;
}

void writeCount(const QString& key, int value)
{
    Core::Settings::getInstance().setValue(group, key, std::max(value, 0), true);
}

} // namespace

int Settings::getRedirectionLimit(int defaultValue)
{
    return readCount(redirection_limit_key, defaultValue);
}

void Settings::setRedirectionLimit(int value)
{
    writeCount(redirection_limit_key, value);
}

int Settings::getParallelDownloadingLimit(int defaultValue)
{
    return readCount(parallel_downloading_limit_key, defaultValue);
}

void Settings::setParallelDownloadingLimit(int value)
{
    writeCount(parallel_downloading_limit_key, value);
}

QString Settings::getMeshPassword()
{
    return Core::Settings::getInstance().getValue(group, mesh_password_key, default_mesh_password).toString();
}

void Settings::setMeshPassword(const QString& password)
{
    Core::Settings::getInstance().setValue(group, mesh_password_key, password, true);
}

} // namespace ImplantCatalog
