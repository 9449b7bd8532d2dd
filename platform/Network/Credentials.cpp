/*
 * Builds credentials either empty or from a given user name and password.
 */
#include "Network/Credentials.h"

namespace Network {

Credentials::Credentials() = default;

Credentials::Credentials(const QString& username, const QString& password) : m_username(username), m_password(password)
{
}

} // namespace Network
