/*
 * Holds a token's text, subject and expiry, and judges expiry against the current time.
 */
#include "Network/OAuth2AccessToken.h"

namespace Network {

OAuth2AccessToken::OAuth2AccessToken() = default;

OAuth2AccessToken::OAuth2AccessToken(const QString& value, const QString& subject, const QDateTime& expiresAt)
    : m_value(value), m_subject(subject), m_expiresAt(expiresAt)
{
}

bool OAuth2AccessToken::isExpired() const
{
    // The expiry moment itself already counts as expired, as does a token without a valid date.
    return !isValid() || !m_expiresAt.isValid() || QDateTime::currentDateTimeUtc() >= m_expiresAt;
}

bool OAuth2AccessToken::operator==(const OAuth2AccessToken& other) const
{
    return m_value == other.m_value && m_subject == other.m_subject && m_expiresAt == other.m_expiresAt;
}

} // namespace Network
