/*
 * Resolves deployment values from the settings, with command-line choices of environment and URL
 * provider laid over them. The named getters go through value, which picks the environment, tries
 * the provider's key and falls back to the environment's own. reload refreshes the two
 * command-line choices, takes a snapshot of the getters' results and compares it with the last one
 * to decide whether to signal a change.
 */
#include "Network/Configuration.h"

#include "Network/NetworkModule.h"

#include "Core/CommandLineParser.h"
#include "Core/ObjectsPool.h"
#include "Core/Settings.h"
#include "Logger/Log.h"

#include <QRegularExpression>

namespace Network {

namespace {

const QString Group = QStringLiteral("Network");

// A name must both match the plain pattern and stand in the settings list. The pattern admits no
// slash or colon, so a URL fails even if it is listed, and a name cannot add a level to a settings
// key. A missing list allows nothing.
bool isAllowed(const QString& listKey, const QString& name)
{
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9_.-]{1,64}$"));
    if (!plainName.match(name).hasMatch())
        return false;
    return Core::Settings::getInstance().getValue(Group, listKey).toStringList().contains(name);
}

// The option's value when it is allowed; empty when the option is absent or refused.
QString readOption(const Core::CommandLineParser* parser,
                   const std::shared_ptr<const Core::CommandLineOptionDescriptor>& descriptor, const QString& listKey)
{
    if (!parser)
        return QString();
    const Core::CommandLineOption option = parser->getOption(descriptor);
    if (!option.given || option.value.isEmpty())
        return QString();
    if (isAllowed(listKey, option.value))
        return option.value;
    // The warning names the option but leaves the refused value out of the log.
    LOGGER_WARN("Configuration",
                "option " << descriptor->getNames().value(0) << " ignored: its value is not an allowed name.");
    return QString();
}

} // namespace

// The snapshot calls getters that read the two option members, so m_reported must stay declared
// after them. Both are still empty here, which makes the baseline the settings alone: a
// command-line choice shows up as a change at the first reload.
Configuration::Configuration(QObject* parent) : QObject(parent), m_reported(snapshot()) {}

Configuration::~Configuration() = default;

// For environment "production", provider "p" and key "SupportPage" this tries
// "production/p/SupportPage", then "production/SupportPage". The current provider applies even
// when the caller names another environment.
QVariant Configuration::value(const QString& environment, const QString& key) const
{
    const QString name = environment.isEmpty() ? getEnvironment() : environment;
    Core::Settings& settings = Core::Settings::getInstance();
    const QString provider = getUrlProvider();
    if (!provider.isEmpty()) {
        const QVariant provided = settings.getValue(Group, name + QLatin1Char('/') + provider + QLatin1Char('/') + key);
        // Tests for presence, not content: an empty string stored for the provider is still valid
        // and hides the environment's own value.
        if (provided.isValid())
            return provided;
    }
    return settings.getValue(Group, name + QLatin1Char('/') + key);
}

// A missing value turns into an empty string and so into an empty URL.
QUrl Configuration::url(const QString& environment, const QString& key) const
{
    return QUrl(value(environment, key).toString());
}

QUrl Configuration::getIdentityServer(const QString& environment) const
{
    return url(environment, QStringLiteral("IdentityServer"));
}

QUrl Configuration::getCustomersServer(const QString& environment) const
{
    return url(environment, QStringLiteral("CustomersServer"));
}

QUrl Configuration::getMyVantorelServer(const QString& environment) const
{
    return url(environment, QStringLiteral("MyVantorelServer"));
}

QUrl Configuration::getImplantsLibraryServer(const QString& environment) const
{
    return url(environment, QStringLiteral("ImplantsLibraryServer"));
}

QString Configuration::getAuthorizationScope() const
{
    return value(QString(), QStringLiteral("AuthorizationScope")).toString();
}

QString Configuration::getAuthorizationClientId() const
{
    return value(QString(), QStringLiteral("AuthorizationClientId")).toString();
}

QString Configuration::getAuthorizationClientSecret() const
{
    return value(QString(), QStringLiteral("AuthorizationClientSecret")).toString();
}

QUrl Configuration::getMyVantorelOrdersPage() const
{
    return url(QString(), QStringLiteral("MyVantorelOrdersPage"));
}

QUrl Configuration::getForgotPasswordPage() const
{
    return url(QString(), QStringLiteral("ForgotPasswordPage"));
}

QUrl Configuration::getVantorelAcademyPage() const
{
    return url(QString(), QStringLiteral("VantorelAcademyPage"));
}

QUrl Configuration::getSupportPage() const
{
    return url(QString(), QStringLiteral("SupportPage"));
}

// A choice accepted by reload wins over the settings, and "production" applies only when neither
// gives a name.
QString Configuration::getEnvironment() const
{
    if (!m_environmentOption.isEmpty())
        return m_environmentOption;
    return Core::Settings::getInstance()
        .getValue(Group, QStringLiteral("Environment"), QStringLiteral("production"))
        .toString();
}

QString Configuration::getUrlProvider() const
{
    if (!m_urlProviderOption.isEmpty())
        return m_urlProviderOption;
    return Core::Settings::getInstance().getValue(Group, QStringLiteral("UrlProvider")).toString();
}

bool Configuration::isAllowedEnvironment(const QString& name) const
{
    return isAllowed(QStringLiteral("AllowedEnvironments"), name);
}

bool Configuration::isAllowedUrlProvider(const QString& name) const
{
    return isAllowed(QStringLiteral("AllowedUrlProviders"), name);
}

void Configuration::reload()
{
    // The parser may be absent. Both options then become empty, which drops earlier command-line
    // choices and returns to the settings.
    const auto* parser = Core::ObjectsPool::getInstance().find<Core::CommandLineParser>(false);
    m_environmentOption = readOption(parser, environment_option_descriptor, QStringLiteral("AllowedEnvironments"));
    m_urlProviderOption = readOption(parser, url_provider_option_descriptor, QStringLiteral("AllowedUrlProviders"));
    // Must follow the two assignments above, since the getters behind the snapshot read them.
    QVariantList current = snapshot();
    if (current == m_reported)
        return;
    // Stored before the signal, so a slot that calls reload again finds nothing new and does not
    // set off another round.
    m_reported = std::move(current);
    LOGGER_INFO("Configuration", "changed, environment \"" << getEnvironment() << "\".");
    emit changed();
}

// Lists are compared position by position. A getter left out of this list can change without
// changed() being emitted. The environment and provider names are included, so switching either is
// reported even if every address stays the same.
QVariantList Configuration::snapshot() const
{
    return {getEnvironment(),
            getUrlProvider(),
            getIdentityServer(QString()),
            getCustomersServer(QString()),
            getMyVantorelServer(QString()),
            getImplantsLibraryServer(QString()),
            getAuthorizationScope(),
            getAuthorizationClientId(),
            getAuthorizationClientSecret(),
            getMyVantorelOrdersPage(),
            getForgotPasswordPage(),
            getVantorelAcademyPage(),
            getSupportPage()};
}

} // namespace Network
