#include "testsupport/service/ServiceSettings.h"

#include "testsupport/service/LoopbackService.h"

#include "Core/Settings.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>

namespace TestSupport {

ServiceSettings::ServiceSettings(const LoopbackService& service, const QString& environment)
    : m_dir("vek-network")
{
    Core::Settings::getInstance().setFilePath(getFilePath());
    addEnvironment(service, environment);
}

ServiceSettings::~ServiceSettings()
{
    Core::Settings::getInstance().setFilePath(QString());
}

QString ServiceSettings::getFilePath() const
{
    return QString::fromStdString(m_dir.file("settings.ini").string());
}

void ServiceSettings::addEnvironment(const LoopbackService& service, const QString& environment) const
{
    Core::Settings& settings = Core::Settings::getInstance();
    const QString group = QStringLiteral("Network");
    const QString base = service.url().toString();
    const QString prefix = environment + QLatin1Char('/');
    for (const char* key : {"IdentityServer", "CustomersServer", "MyVantorelServer", "ImplantsLibraryServer"})
        settings.setValue(group, prefix + QLatin1String(key), base, false);
    for (const char* key : {"MyVantorelOrdersPage", "ForgotPasswordPage", "VantorelAcademyPage", "SupportPage"})
        settings.setValue(group, prefix + QLatin1String(key), base + QStringLiteral("/pages/") + QLatin1String(key),
                          false);
    settings.setValue(group, prefix + QStringLiteral("AuthorizationScope"), QString::fromUtf8(ServiceDefaults::Scope),
                      false);
    settings.setValue(group, prefix + QStringLiteral("AuthorizationClientId"),
                      QString::fromUtf8(ServiceDefaults::ClientId), false);
    settings.setValue(group, prefix + QStringLiteral("AuthorizationClientSecret"),
                      QString::fromUtf8(ServiceDefaults::ClientSecret), true);
}

QNetworkAccessManager* createTestAccessManager(QObject* parent)
{
    auto* manager = new QNetworkAccessManager(parent);
    manager->setProxy(QNetworkProxy::NoProxy);
    return manager;
}

} // namespace TestSupport
