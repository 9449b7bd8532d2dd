#pragma once

#include "AccountsExport.h"

#include "Network/Credentials.h"

#include <QWidget>

#include <memory>

class QMovie;
class Ui_AuthorizationWidget;

namespace Accounts {

// The sign-in form: user name, password, "Forgot your password?", log-in and cancel buttons, a progress line and
// an error line. It shows what the authorization controller sets and reports the user's input by signals; the
// typed password lives only in the stored credentials and the password field.
// Threads: GUI thread.
class ACCOUNTS_EXPORT AuthorizationWidget : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QWidget* information_label READ getInformationLabelProperty)
    Q_PROPERTY(QWidget* username_edit READ getUsernameEditProperty)
    Q_PROPERTY(QWidget* password_edit READ getPasswordEditProperty)
    Q_PROPERTY(QWidget* forgot_password_button READ getForgotPasswordButtonProperty)
    Q_PROPERTY(QWidget* login_button READ getLoginButtonProperty)
    Q_PROPERTY(QWidget* cancel_button READ getCancelButtonProperty)
    Q_PROPERTY(QWidget* progress_label READ getProgressLabelProperty)
    Q_PROPERTY(QWidget* authorizing_label READ getAuthorizingLabelProperty)
    Q_PROPERTY(QWidget* error_message_label READ getErrorMessageLabelProperty)

public:
    explicit AuthorizationWidget(QWidget* parent = nullptr);
    ~AuthorizationWidget() override;

    // In progress mode the fields and buttons are disabled, the spinner runs and the error line is hidden.
    void setProgressMode(bool on);
    // Shown exactly when not empty.
    void setErrorMessage(const QString& message);
    // The cancel button is visible exactly in optional mode.
    void setOptionalMode(bool optional);
    // Another name (exact comparison) drops the stored password; the user-name field stays enabled for an empty
    // name.
    void setUsername(const QString& username, bool editable);
    QString getUsername() const;
    const Network::Credentials& getCredentials() const { return m_credentials; }
    void resetPassword();

    QWidget* getInformationLabelProperty() const;
    QWidget* getUsernameEditProperty() const;
    QWidget* getPasswordEditProperty() const;
    QWidget* getForgotPasswordButtonProperty() const;
    QWidget* getLoginButtonProperty() const;
    QWidget* getCancelButtonProperty() const;
    QWidget* getProgressLabelProperty() const;
    QWidget* getAuthorizingLabelProperty() const;
    QWidget* getErrorMessageLabelProperty() const;

signals:
    void accepted();
    void rejected();
    void forgotPasswordClicked();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void onReturnPressed();
    void logIn();
    void refreshFields();
    void updateFocus();

    std::unique_ptr<Ui_AuthorizationWidget> m_form;
    std::unique_ptr<QMovie> m_progressMovie;
    Network::Credentials m_credentials;
};

} // namespace Accounts
