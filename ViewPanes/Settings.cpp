/*
 * Reads the pane settings from the application's store and checks a stored zoom before a caller
 * gets it.
 */
#include "ViewPanes/Settings.h"

#include <Core/Settings.h>
#include <Logger/Log.h>

#include <QString>
#include <QVariant>

#include <cmath>

namespace ViewPanes {
namespace {

const QString Group = QStringLiteral("ViewPanes");

double readZoom(const char* key, double defaultValue)
{
    const QVariant stored = Core::Settings::getInstance().getValue(Group, QString::fromLatin1(key), defaultValue);
    bool converted = false;
    // Going through float rounds the value: a stored 0.1 comes back as roughly 0.1000000015.
    const double value = static_cast<double>(stored.toFloat(&converted));
    // A successful conversion is not enough, since Qt also reads the texts "inf" and "nan" as
    // numbers.
    if (converted && std::isfinite(value) && value > 0.0)
        return value;
    LOGGER_WARN("Settings", "the stored value of " << key << " (" << stored.toString()
                                                   << ") is not a zoom above 0; using " << defaultValue << ".");
    // The caller's default is returned as given, without the checks above and at full double
    // precision.
    return defaultValue;
}

} // namespace

double Settings::getMinimumZoom(double defaultValue)
{
    return readZoom("MinimumZoom", defaultValue);
}

double Settings::getMaximumZoom(double defaultValue)
{
    return readZoom("MaximumZoom", defaultValue);
}

bool Settings::is2dInterpolationEnabled(bool defaultValue)
{
    return Core::Settings::getInstance().getValue(Group, QStringLiteral("2dInterpolation"), defaultValue).toBool();
}

} // namespace ViewPanes
