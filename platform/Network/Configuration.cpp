#include "Network/Configuration.h"

#include "Core/Settings.h"

namespace Network {

namespace {

const QString Group = QStringLiteral("Network");

} // namespace

Configuration::Configuration(QObject* parent) : QObject(parent) {}

Configuration::~Configuration() = default;

QString Configuration::getEnvironment() const
{
    return Core::Settings::getInstance()
        .getValue(Group, QStringLiteral("Environment"), QStringLiteral("production"))
        .toString();
}

} // namespace Network
