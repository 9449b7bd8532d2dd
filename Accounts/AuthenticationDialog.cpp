/*
 * Asks for a user name and password in a dialog of fixed size. The constructor wires the form
 * once; setVisible fills the fields from m_credentials on showing and empties them on hiding.
 * Logging in copies the fields back into m_credentials and accepts, so a caller reads
 * getCredentials after exec has returned.
 */
#include "Accounts/AuthenticationDialog.h"

#include "Accounts/Internal/AuthenticationDialogForm.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace Accounts {

namespace {
// Clears the minimize, maximize, context-help, shade, close and full-screen button hints.
const Qt::WindowFlags window_buttons_mask(0x77FC3FFF);
} // namespace

AuthenticationDialog::AuthenticationDialog(const QString& serverAddress, const Network::Credentials& credentials,
                                           QWidget* parent)
    : QDialog(parent), m_form(std::make_unique<Ui_AuthenticationDialog>()), m_serverAddress(serverAddress),
      m_credentials(credentials)
{
    m_form->setupUi(this);
    setWindowFlags(windowFlags() & window_buttons_mask);
    // Kept because setVisible overwrites the label; each showing puts the host into this text
    // anew.
    m_informationTemplate = m_form->information_label->text();

    connect(m_form->username_edit, &QLineEdit::textChanged, this, &AuthenticationDialog::onUsernameChanged);
    // click does nothing on a disabled button, so Return with an empty user name does not log in.
    connect(m_form->username_edit, &QLineEdit::returnPressed, m_form->login_button, &QPushButton::click);
    connect(m_form->password_edit, &QLineEdit::returnPressed, m_form->login_button, &QPushButton::click);
    connect(m_form->cancel_button, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_form->login_button, &QPushButton::clicked, this, &AuthenticationDialog::onLoginClicked);
    setFixedSize(size());
}

AuthenticationDialog::~AuthenticationDialog() = default;

void AuthenticationDialog::setVisible(bool visible)
{
    QDialog::setVisible(visible);
    if (!visible) {
        m_form->information_label->setText(QString());
        m_form->username_edit->setText(QString());
        m_form->password_edit->setText(QString());
        return;
    }
    m_form->information_label->setText(m_informationTemplate.arg(m_serverAddress));
    m_form->username_edit->setText(m_credentials.getUsername());
    m_form->password_edit->setText(m_credentials.isEmpty() ? QString() : m_credentials.getPassword());
    // Needed besides onUsernameChanged: setting an empty name in an empty field emits no
    // textChanged.
    m_form->login_button->setEnabled(!m_credentials.getUsername().isEmpty());
    // The focus goes to the first missing part: "ann" without a password puts it in the password
    // field, complete credentials put it on the button.
    if (m_form->username_edit->text().isEmpty())
        m_form->username_edit->setFocus(Qt::OtherFocusReason);
    else if (m_form->password_edit->text().isEmpty())
        m_form->password_edit->setFocus(Qt::OtherFocusReason);
    else
        m_form->login_button->setFocus(Qt::OtherFocusReason);
}

void AuthenticationDialog::onUsernameChanged(const QString& text)
{
    m_form->login_button->setEnabled(!text.isEmpty());
}

void AuthenticationDialog::onLoginClicked()
{
    // Read before accept, which hides the dialog and so empties the fields.
    m_credentials = Network::Credentials(m_form->username_edit->text(), m_form->password_edit->text());
    accept();
}

} // namespace Accounts
