#include "testsupport/LogCapture4cplus.h"
#include "testsupport/service/LoopbackService.h"

#include <QCoreApplication>
#include <QUrl>

#include <gmock/gmock.h>

#include <memory>

namespace {

// Over the whole run, no password, client secret, token or request body of the tests may reach the log.
class NoSecretsInLog : public testing::Environment
{
public:
    void SetUp() override { m_capture = std::make_unique<TestSupport::LogCapture4cplus>(); }

    void TearDown() override
    {
        using namespace TestSupport::ServiceDefaults;
        std::vector<std::string> secrets = {Password, ClientSecret, QUrl::toPercentEncoding(Password).toStdString(),
                                            QUrl::toPercentEncoding(ClientSecret).toStdString(), "body-marker",
                                            "Bearer ", "Basic "};
        for (const QString& token : TestSupport::LoopbackService::getAllIssuedTokens())
            secrets.push_back(token.toStdString());
        for (const std::string& message : m_capture->messages())
            for (const std::string& secret : secrets)
                if (message.find(secret) != std::string::npos)
                    ADD_FAILURE() << "a secret reached the log: " << message;
        m_capture.reset();
    }

private:
    std::unique_ptr<TestSupport::LogCapture4cplus> m_capture;
};

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleMock(&argc, argv);
    QCoreApplication application(argc, argv);
    testing::AddGlobalTestEnvironment(new NoSecretsInLog);
    return RUN_ALL_TESTS();
}
