#include "Network/NetworkModule.h"
#include "Network/Configuration.h"

#include "Core/ObjectsPool.h"
#include "Core/Settings.h"

#include "testsupport/TempDir.h"

#include <QNetworkAccessManager>

#include <gtest/gtest.h>

namespace {

// Points the settings store at a file of the test's own for the test's life.
class SettingsFile
{
public:
    SettingsFile() { Core::Settings::getInstance().setFilePath(QString::fromStdString(m_dir.file("s.ini").string())); }
    ~SettingsFile() { Core::Settings::getInstance().setFilePath(QString()); }

private:
    TestSupport::TempDir m_dir;
};

} // namespace

TEST(NetworkModule, PublishesConfigurationAndAccessManagerWhileStarted)
{
    Core::ObjectsPool& pool = Core::ObjectsPool::getInstance();
    Network::NetworkModule module;
    bool result = false;
    module.onStart([&result](bool success) { result = success; });
    EXPECT_TRUE(result);
    EXPECT_NE(pool.find(QStringLiteral("Network::Configuration"), false), nullptr);
    EXPECT_NE(pool.find(QStringLiteral("QNetworkAccessManager"), false), nullptr);

    module.onStop();
    EXPECT_EQ(pool.find(QStringLiteral("Network::Configuration"), false), nullptr);
    EXPECT_EQ(pool.find(QStringLiteral("QNetworkAccessManager"), false), nullptr);
}

TEST(Configuration, EnvironmentComesFromSettings)
{
    SettingsFile settings;
    Network::Configuration configuration;
    EXPECT_EQ(configuration.getEnvironment(), QStringLiteral("production"));
    Core::Settings::getInstance().setValue(QStringLiteral("Network"), QStringLiteral("Environment"),
                                           QStringLiteral("staging"), false);
    EXPECT_EQ(configuration.getEnvironment(), QStringLiteral("staging"));
}
