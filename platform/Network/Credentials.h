#pragma once

#include "NetworkExport.h"

#include <QString>

namespace Network {

// A user name and password. isEmpty() is true when either is empty: such credentials cannot be sent in a token
// request, and a user name alone makes the sign-in ask for the password. There is no text output: the password
// must never reach a log.
class NETWORK_EXPORT Credentials
{
public:
    Credentials();
    Credentials(const QString& username, const QString& password);

    const QString& getUsername() const { return m_username; }
    const QString& getPassword() const { return m_password; }
    void setUsername(const QString& username) { m_username = username; }
    void setPassword(const QString& password) { m_password = password; }

    bool isEmpty() const { return m_username.isEmpty() || m_password.isEmpty(); }

    bool operator==(const Credentials& other) const
    {
        return m_username == other.m_username && m_password == other.m_password;
    }
    bool operator!=(const Credentials& other) const { return !(*this == other); }

private:
    QString m_username;
    QString m_password;
};

} // namespace Network
