/*
 * Checks that the network module publishes its objects while started, and that the configuration
 * takes its values from the settings store and from a published command line. Both the store and
 * the objects pool are process-wide, so small scope objects set them up and undo this on
 * destruction. Settings are written first, then a command line is published, and reload makes an
 * existing configuration take it in. The count of changed signals shows which reloads had an
 * effect.
 */
#include "Network/NetworkModule.h"
#include "Network/Configuration.h"

#include "Core/CommandLineParser.h"
#include "Core/ObjectsPool.h"
#include "Core/Settings.h"

#include "testsupport/LogCapture4cplus.h"
#include "testsupport/TempDir.h"
#include "testsupport/service/LoopbackService.h"
#include "testsupport/service/ServiceSettings.h"

#include <QNetworkAccessManager>

#include <gtest/gtest.h>

namespace {

// Points the settings store at a file of the test's own for the test's life.
class SettingsFile
{
public:
    // The member m_dir is built before this body runs, so the directory's path is ready here.
    SettingsFile() { Core::Settings::getInstance().setFilePath(QString::fromStdString(m_dir.file("s.ini").string())); }
    // Runs before m_dir is destroyed, so the store leaves the file while its directory object
    // still lives.
    ~SettingsFile() { Core::Settings::getInstance().setFilePath(QString()); }

private:
    TestSupport::TempDir m_dir;
};

} // namespace

TEST(NetworkModule, PublishesConfigurationAndAccessManagerWhileStarted)
{
    Core::ObjectsPool& pool = Core::ObjectsPool::getInstance();
    Network::NetworkModule module;
    // Starts as false, so a callback that is not called before onStart returns fails the test too.
    bool result = false;
    module.onStart([&result](bool success) { result = success; });
    EXPECT_TRUE(result);
    EXPECT_NE(pool.find(QStringLiteral("Network::Configuration"), false), nullptr);
    EXPECT_NE(pool.find(QStringLiteral("QNetworkAccessManager"), false), nullptr);

    module.onStop();
    // The flag false makes a missing entry come back as null, which these two checks depend on.
    EXPECT_EQ(pool.find(QStringLiteral("Network::Configuration"), false), nullptr);
    EXPECT_EQ(pool.find(QStringLiteral("QNetworkAccessManager"), false), nullptr);
}

TEST(Configuration, EnvironmentComesFromSettings)
{
    SettingsFile settings;
    Network::Configuration configuration;
    // Nothing has been written yet, so this is the fallback name.
    EXPECT_EQ(configuration.getEnvironment(), QStringLiteral("production"));
    Core::Settings::getInstance().setValue(QStringLiteral("Network"), QStringLiteral("Environment"),
                                           QStringLiteral("staging"), false);
    // No reload comes in between: the getter follows the store directly. No AllowedEnvironments
    // list is written either; names from the command line, in contrast, must be listed.
    EXPECT_EQ(configuration.getEnvironment(), QStringLiteral("staging"));
}

namespace {

// Publishes a command line as the flavour loader does, for the configuration's options.
class PublishedCommandLine
{
public:
    explicit PublishedCommandLine(const QStringList& arguments) : m_parser(arguments, true)
    {
        Core::ObjectsPool::getInstance().add(&m_parser, QStringLiteral("Core::CommandLineParser"), false);
    }
    // Withdraws the parser while it still exists; otherwise the pool would keep the address of a
    // destroyed member.
    ~PublishedCommandLine() { Core::ObjectsPool::getInstance().erase(&m_parser); }

private:
    Core::CommandLineParser m_parser;
};

void setNetworkValue(const QString& key, const QVariant& value)
{
    Core::Settings::getInstance().setValue(QStringLiteral("Network"), key, value, false);
}

// Returns the four server addresses in a fixed order, so that two lists can be compared as a
// whole. Without a name the getters answer for the environment in force.
QList<QUrl> addresses(const Network::Configuration& configuration, const QString& environment = QString())
{
    return {configuration.getIdentityServer(environment), configuration.getCustomersServer(environment),
            configuration.getMyVantorelServer(environment), configuration.getImplantsLibraryServer(environment)};
}

} // namespace

TEST(Configuration, ValuesComeFromTheSettingsAndNothingIsBuiltIn)
{
    {
        // The block ends this store's use before ServiceSettings below sets up its own values.
        SettingsFile empty;
        Network::Configuration configuration;
        for (const QUrl& address : addresses(configuration))
            EXPECT_TRUE(address.isEmpty());
        EXPECT_TRUE(configuration.getSupportPage().isEmpty());
        EXPECT_TRUE(configuration.getAuthorizationClientSecret().isEmpty());
        // Being the fallback environment does not make a name allowed; the list decides, and there
        // is none here.
        EXPECT_FALSE(configuration.isAllowedEnvironment(QStringLiteral("production")));
    }
    TestSupport::LoopbackService service;
    TestSupport::ServiceSettings settings(service);
    Network::Configuration configuration;
    for (const QUrl& address : addresses(configuration))
        EXPECT_EQ(address, service.url());
    // Naming the current environment gives the same addresses as naming none.
    EXPECT_EQ(addresses(configuration, QStringLiteral("production")), addresses(configuration));
    // An environment without settings yields an empty address instead of borrowing production's.
    EXPECT_TRUE(configuration.getIdentityServer(QStringLiteral("staging")).isEmpty());
    EXPECT_EQ(configuration.getSupportPage(), QUrl(service.url().toString() + QStringLiteral("/pages/SupportPage")));
    EXPECT_EQ(configuration.getMyVantorelOrdersPage().path(), QStringLiteral("/pages/MyVantorelOrdersPage"));
    EXPECT_EQ(configuration.getAuthorizationScope(), QString::fromUtf8(TestSupport::ServiceDefaults::Scope));
    EXPECT_EQ(configuration.getAuthorizationClientId(), QString::fromUtf8(TestSupport::ServiceDefaults::ClientId));
    EXPECT_EQ(configuration.getAuthorizationClientSecret(),
              QString::fromUtf8(TestSupport::ServiceDefaults::ClientSecret));
}

TEST(Configuration, ListedNamesOnTheCommandLineSwitchEveryAddress)
{
    TestSupport::LoopbackService production;
    TestSupport::LoopbackService staging;
    TestSupport::ServiceSettings settings(production);
    settings.addEnvironment(staging, QStringLiteral("staging"));
    // Both lists have to be in the store before the reloads below, because names on the command
    // line are checked against them.
    setNetworkValue(QStringLiteral("AllowedEnvironments"), QStringList{QStringLiteral("staging")});
    setNetworkValue(QStringLiteral("AllowedUrlProviders"), QStringList{QStringLiteral("eu")});
    const QUrl providerUrl(QStringLiteral("https://eu.example.org/orders"));
    // The key names the environment, then the provider, then the value. Just this one address is
    // given for the provider, so the others must come from the environment.
    setNetworkValue(QStringLiteral("staging/eu/MyVantorelServer"), providerUrl.toString());

    Network::Configuration configuration;
    int changes = 0;
    QObject::connect(&configuration, &Network::Configuration::changed, [&changes] { ++changes; });
    configuration.reload();
    // Reloading unchanged values emits nothing, so the counts below measure real changes.
    EXPECT_EQ(changes, 0);

    {
        PublishedCommandLine commandLine({QStringLiteral("--environment"), QStringLiteral("staging")});
        configuration.reload();
        EXPECT_EQ(changes, 1);
        EXPECT_EQ(configuration.getEnvironment(), QStringLiteral("staging"));
        for (const QUrl& address : addresses(configuration))
            EXPECT_EQ(address, staging.url());
        // The same command line again: the count stays at 1.
        configuration.reload();
        EXPECT_EQ(changes, 1);
    }
    {
        PublishedCommandLine commandLine({QStringLiteral("--environment"), QStringLiteral("staging"),
                                          QStringLiteral("--urlprovider"), QStringLiteral("eu")});
        configuration.reload();
        EXPECT_EQ(changes, 2);
        EXPECT_EQ(configuration.getUrlProvider(), QStringLiteral("eu"));
        EXPECT_EQ(configuration.getMyVantorelServer(QString()), providerUrl);
        // The provider has no identity server of its own, so the environment's address still
        // applies.
        EXPECT_EQ(configuration.getIdentityServer(QString()), staging.url());
    }
    // The command line is gone from the pool, so environment and provider both fall back; the two
    // differences together give one signal, from 2 to 3.
    configuration.reload();
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(configuration.getEnvironment(), QStringLiteral("production"));
    EXPECT_EQ(configuration.getIdentityServer(QString()), production.url());

    // A changed value counts as well, even though the environment's name stays the same.
    setNetworkValue(QStringLiteral("production/SupportPage"), QStringLiteral("https://help.example.org/"));
    configuration.reload();
    EXPECT_EQ(changes, 4);
}

TEST(Configuration, UnlistedNamesAndUrlsAreIgnoredWithAWarning)
{
    TestSupport::LoopbackService service;
    TestSupport::ServiceSettings settings(service);
    setNetworkValue(QStringLiteral("AllowedEnvironments"), QStringList{QStringLiteral("staging")});
    setNetworkValue(QStringLiteral("AllowedUrlProviders"), QStringList{QStringLiteral("eu")});
    // Matching is exact: "staging/../x" begins with a listed name and "STAGING" differs in case
    // alone, yet both are refused.
    const char* refused[] = {"unknown", "https://evil.example.org/", "staging/../x", "STAGING"};
    for (const char* value : refused) {
        SCOPED_TRACE(value);
        // A fresh configuration for each value, built before the command line is published, so
        // that it starts from production and reload is what meets the refused name.
        Network::Configuration configuration;
        EXPECT_FALSE(configuration.isAllowedEnvironment(QString::fromUtf8(value)));
        int changes = 0;
        QObject::connect(&configuration, &Network::Configuration::changed, [&changes] { ++changes; });
        TestSupport::LogCapture4cplus log;
        PublishedCommandLine commandLine({QStringLiteral("--environment"), QString::fromUtf8(value),
                                          QStringLiteral("--urlprovider"), QStringLiteral("eu")});
        configuration.reload();
        EXPECT_EQ(configuration.getEnvironment(), QStringLiteral("production"));
        EXPECT_EQ(configuration.getUrlProvider(), QStringLiteral("eu")) << "the rest of the command line still works";
        // The one change comes from the provider "eu"; the ignored environment adds none.
        EXPECT_EQ(changes, 1);
        EXPECT_EQ(log.find("--environment ignored").size(), 1u);
    }
    EXPECT_TRUE(Network::Configuration().isAllowedUrlProvider(QStringLiteral("eu")));
    // The two lists are separate: "staging" is listed as an environment, not as a provider.
    EXPECT_FALSE(Network::Configuration().isAllowedUrlProvider(QStringLiteral("staging")));
}

TEST(NetworkModule, DeclaresTheUrlProviderAndEnvironmentOptions)
{
    // value(0) gives an empty string for an empty list, so a missing name fails the comparison
    // instead of stopping the run.
    EXPECT_EQ(Network::url_provider_option_descriptor->getNames().value(0), QStringLiteral("--urlprovider"));
    EXPECT_EQ(Network::environment_option_descriptor->getNames().value(0), QStringLiteral("--environment"));
    EXPECT_TRUE(Network::url_provider_option_descriptor->takesValue());
    EXPECT_EQ(Network::json_content_type, QStringLiteral("application/json"));

    SettingsFile settings;
    setNetworkValue(QStringLiteral("AllowedEnvironments"), QStringList{QStringLiteral("staging")});
    // Published before the module starts, so the configuration it creates must pick up the option
    // without a reload from the test.
    PublishedCommandLine commandLine({QStringLiteral("--environment"), QStringLiteral("staging")});
    Network::NetworkModule module;
    module.onStart([](bool) {});
    // The pointer is good until onStop, which takes the configuration out of the pool.
    auto* configuration = Core::ObjectsPool::getInstance().find<Network::Configuration>(true);
    EXPECT_EQ(configuration->getEnvironment(), QStringLiteral("staging"));
    module.onStop();
}
