#pragma once

#include "AccountsExport.h"

#include "Network/Credentials.h"

#include <QDialog>
#include <QString>

#include <memory>

class Ui_AuthenticationDialog;

namespace Accounts {

// The small modal dialog that asks for a server's or proxy's user name and password. Shown, it names the host
// and pre-fills the credentials it was given (the password only when both parts are there); "Log in" replaces
// them with the typed ones and accepts. Hidden, it empties its fields.
// Threads: GUI thread.
class ACCOUNTS_EXPORT AuthenticationDialog : public QDialog
{
    Q_OBJECT

public:
    AuthenticationDialog(const QString& serverAddress, const Network::Credentials& credentials, QWidget* parent);
    ~AuthenticationDialog() override;

    void setVisible(bool visible) override;

    void onUsernameChanged(const QString& text);
    void onLoginClicked();

    const QString& getServerAddress() const { return m_serverAddress; }
    const Network::Credentials& getCredentials() const { return m_credentials; }

private:
    std::unique_ptr<Ui_AuthenticationDialog> m_form;
    QString m_informationTemplate;
    QString m_serverAddress;
    Network::Credentials m_credentials;
};

} // namespace Accounts
