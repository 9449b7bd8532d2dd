#pragma once

#include "NetworkExport.h"

#include <QDateTime>
#include <QString>

namespace Network {

// An access token of the identity service: its text, which requests carry, the subject (the user id) and the
// moment it expires. A default token is not valid and counts as expired. There is no text output of the value:
// it must never reach a log.
class NETWORK_EXPORT OAuth2AccessToken
{
public:
    OAuth2AccessToken();
    OAuth2AccessToken(const QString& value, const QString& subject, const QDateTime& expiresAt);

    // Has a value; says nothing about expiry.
    bool isValid() const { return !m_value.isEmpty(); }
    // Not valid, or its expiry moment has come.
    bool isExpired() const;

    const QString& getValue() const { return m_value; }
    const QString& getSubject() const { return m_subject; }
    const QDateTime& getExpiresAt() const { return m_expiresAt; }

    bool operator==(const OAuth2AccessToken& other) const;
    bool operator!=(const OAuth2AccessToken& other) const { return !(*this == other); }

private:
    QString m_value;
    QString m_subject;
    QDateTime m_expiresAt;
};

} // namespace Network
