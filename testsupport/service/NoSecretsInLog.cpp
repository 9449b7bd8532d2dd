/*
 * Captures the log from the environment's SetUp to its TearDown, then searches the captured
 * messages for credentials. The search runs once, after the tests, so a failure belongs to the run
 * as a whole and not to the test that logged the text.
 */
#include "testsupport/service/NoSecretsInLog.h"

#include "testsupport/service/LoopbackService.h"

#include <QUrl>

namespace TestSupport {

NoSecretsInLog::NoSecretsInLog(std::vector<std::string> extraSecrets) : m_extraSecrets(std::move(extraSecrets)) {}

void NoSecretsInLog::SetUp()
{
    m_capture = std::make_unique<LogCapture4cplus>();
}

void NoSecretsInLog::TearDown()
{
    using namespace ServiceDefaults;
    // Encoded forms are searched too, since "&" becomes "%26" and the plain password would not
    // match. The scheme names with their space catch an authorization header whatever follows it.
    std::vector<std::string> secrets = {Password,
                                        ClientSecret,
                                        SamplePassword,
                                        QUrl::toPercentEncoding(Password).toStdString(),
                                        QUrl::toPercentEncoding(ClientSecret).toStdString(),
                                        QUrl::toPercentEncoding(SamplePassword).toStdString(),
                                        "Bearer ",
                                        "Basic "};
    // An empty extra text would be found in any message, so callers must not pass one.
    secrets.insert(secrets.end(), m_extraSecrets.begin(), m_extraSecrets.end());
    // Read only at the end, so that tokens issued late in the run count too.
    for (const QString& token : LoopbackService::getAllIssuedTokens())
        secrets.push_back(token.toStdString());
    for (const std::string& message : m_capture->messages())
        for (const std::string& secret : secrets)
            if (message.find(secret) != std::string::npos)
                ADD_FAILURE() << "a secret reached the log: " << message;
    m_capture.reset();
}

} // namespace TestSupport
