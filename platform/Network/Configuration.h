#pragma once

#include "NetworkExport.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>

namespace Network {

// The deployment the application talks to. Every value comes from the settings group "Network"; nothing about a
// deployment is built into the program, and without settings every address is empty. Published by the network
// module under "Network::Configuration". Keys of the group:
//   "Environment"          the current environment's name, "production" when unset;
//   "UrlProvider"          the current URL provider's name, none when unset;
//   "AllowedEnvironments", "AllowedUrlProviders"
//                          the names that the environment and URL-provider options (which links fill) may select;
//   "<environment>/<key>"  the values of an environment, <key> one of "IdentityServer", "CustomersServer",
//                          "MyVantorelServer", "ImplantsLibraryServer", "MyVantorelOrdersPage",
//                          "ForgotPasswordPage", "VantorelAcademyPage", "SupportPage", "AuthorizationScope",
//                          "AuthorizationClientId", "AuthorizationClientSecret";
//   "<environment>/<provider>/<key>"
//                          with a URL provider selected, its values, which take the place of the environment's own.
//
// Getters read the settings at each call. An environment or URL provider chosen on the command line (the options
// of Network/NetworkModule.h, read by reload()) takes the place of the settings' one while that command line is
// current; a name that is not on its allow-list, or a URL, is ignored with a warning. reload() emits changed()
// when any value differs from the values it last reported.
//
// Threads: getters on any thread (the settings service is thread-safe); reload and the signal on the GUI thread.
class NETWORK_EXPORT Configuration : public QObject
{
    Q_OBJECT

public:
    explicit Configuration(QObject* parent = nullptr);
    ~Configuration() override;

    // The server addresses of an environment; an empty name stands for the current one.
    QUrl getIdentityServer(const QString& environment) const;
    QUrl getCustomersServer(const QString& environment) const;
    QUrl getMyVantorelServer(const QString& environment) const;
    QUrl getImplantsLibraryServer(const QString& environment) const;

    // Of the current environment.
    QString getAuthorizationScope() const;
    QString getAuthorizationClientId() const;
    QString getAuthorizationClientSecret() const;
    QUrl getMyVantorelOrdersPage() const;
    QUrl getForgotPasswordPage() const;
    QUrl getVantorelAcademyPage() const;
    QUrl getSupportPage() const;

    // The environment's name, as the usage trace names its sessions after it.
    QString getEnvironment() const;
    // The URL provider's name; empty when none is selected.
    QString getUrlProvider() const;

    // Whether the name is on the allow-list of its option (never a URL or an empty name).
    bool isAllowedEnvironment(const QString& name) const;
    bool isAllowedUrlProvider(const QString& name) const;

    // Reads the settings and the options of the current command line ("Core::CommandLineParser" in the objects
    // pool, when there is one) again; emits changed() when a value changed.
    void reload();

signals:
    void changed();

private:
    QVariant value(const QString& environment, const QString& key) const;
    QUrl url(const QString& environment, const QString& key) const;
    QVariantList snapshot() const;

    QString m_environmentOption;
    QString m_urlProviderOption;
    QVariantList m_reported;
};

} // namespace Network
