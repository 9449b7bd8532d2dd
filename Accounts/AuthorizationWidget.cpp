/*
 * Runs the sign-in form: it turns clicks and keys into the accepted, rejected and
 * forgotPasswordClicked signals and shows the name, progress and error it is given. The stored
 * credentials and the two fields are separate copies: logIn copies the fields into the store and
 * then emits accepted, while refreshFields copies the store into the fields when the widget is
 * visible. A change of text in either field hides the error line, so a message must be set after
 * the fields are filled or cleared.
 */
#include "Accounts/AuthorizationWidget.h"

#include "Accounts/Internal/AuthorizationWidgetForm.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMovie>
#include <QPushButton>

namespace Accounts {

namespace {
const char* const progress_movie_path = ":/Progress.gif";
} // namespace

AuthorizationWidget::AuthorizationWidget(QWidget* parent)
    : QWidget(parent), m_form(std::make_unique<Ui_AuthorizationWidget>()),
      m_progressMovie(std::make_unique<QMovie>(QString::fromLatin1(progress_movie_path)))
{
    m_form->setupUi(this);
    // QLabel does not take ownership of a movie; m_progressMovie keeps it alive.
    m_form->progress_label->setMovie(m_progressMovie.get());
    // A child that was never hidden explicitly counts as not hidden even before the form is shown,
    // so this call passes the guard in setProgressMode and hides the progress row.
    setProgressMode(false);
    m_form->error_message_label->clear();
    m_form->error_message_label->hide();

    const auto hideError = [this] { m_form->error_message_label->hide(); };
    connect(m_form->username_edit, &QLineEdit::textChanged, this, hideError);
    connect(m_form->password_edit, &QLineEdit::textChanged, this, hideError);
    connect(m_form->username_edit, &QLineEdit::returnPressed, this, &AuthorizationWidget::onReturnPressed);
    connect(m_form->password_edit, &QLineEdit::returnPressed, this, &AuthorizationWidget::onReturnPressed);
    connect(m_form->forgot_password_button, &QPushButton::clicked, this, &AuthorizationWidget::forgotPasswordClicked);
    connect(m_form->login_button, &QPushButton::clicked, this, &AuthorizationWidget::logIn);
    connect(m_form->cancel_button, &QPushButton::clicked, this, &AuthorizationWidget::rejected);
}

// Defined here because the unique_ptr members need the complete form and movie types to delete
// them.
AuthorizationWidget::~AuthorizationWidget() = default;

void AuthorizationWidget::setProgressMode(bool on)
{
    // isHidden gives the row's own state whatever its parents show, so it serves as the mode flag:
    // with the row hidden, false returns at once and true goes on.
    if (m_form->progress_widget->isHidden() != on)
        return;
    if (on) {
        m_form->error_message_label->clear();
        m_form->error_message_label->hide();
    }
    // Leaving progress mode enables the user-name field even if setUsername had locked it, so a
    // caller that wants it locked must call setUsername afterwards.
    m_form->username_edit->setEnabled(!on);
    m_form->password_edit->setEnabled(!on);
    m_form->login_button->setEnabled(!on);
    m_form->cancel_button->setEnabled(!on);
    m_form->progress_widget->setVisible(on);
    if (on) {
        m_progressMovie->start();
    } else {
        m_progressMovie->stop();
        // A disabled field cannot take the focus, so this must follow the setEnabled calls.
        m_form->password_edit->setFocus(Qt::OtherFocusReason);
    }
}

void AuthorizationWidget::setErrorMessage(const QString& message)
{
    m_form->error_message_label->setText(message);
    m_form->error_message_label->setVisible(!message.isEmpty());
}

void AuthorizationWidget::setOptionalMode(bool optional)
{
    m_form->cancel_button->setVisible(optional);
}

void AuthorizationWidget::setUsername(const QString& username, bool editable)
{
    if (m_credentials.getUsername() != username)
        m_credentials = Network::Credentials(username, QString());
    m_form->username_edit->setEnabled(editable || username.isEmpty());
    // While the widget is hidden this does not touch the user-name field, so getUsername returns
    // the earlier text until the next show.
    refreshFields();
}

QString AuthorizationWidget::getUsername() const
{
    return m_form->username_edit->text();
}

void AuthorizationWidget::resetPassword()
{
    m_credentials.setPassword(QString());
    m_form->password_edit->clear();
}

void AuthorizationWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    refreshFields();
}

void AuthorizationWidget::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    refreshFields();
}

void AuthorizationWidget::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    updateFocus();
}

void AuthorizationWidget::keyPressEvent(QKeyEvent* event)
{
    QWidget::keyPressEvent(event);
    // click does nothing on a disabled button, so Escape is without effect in progress mode.
    if (event->key() == Qt::Key_Escape)
        m_form->cancel_button->click();
}

void AuthorizationWidget::onReturnPressed()
{
    if (m_form->username_edit->text().isEmpty())
        m_form->username_edit->setFocus(Qt::OtherFocusReason);
    else if (!m_form->password_edit->text().isEmpty())
        logIn();
    else
        m_form->password_edit->setFocus(Qt::OtherFocusReason);
}

void AuthorizationWidget::logIn()
{
    // Stored before the signal, so that a listener can read getCredentials. The log-in button
    // comes here without the checks of onReturnPressed, so either part may be empty.
    m_credentials = Network::Credentials(m_form->username_edit->text(), m_form->password_edit->text());
    emit accepted();
}

void AuthorizationWidget::refreshFields()
{
    if (isVisible()) {
        m_form->username_edit->setText(m_credentials.getUsername());
        m_form->password_edit->setText(m_credentials.getPassword());
        updateFocus();
    } else {
        // Only the field is emptied; the stored password stays and returns to the field at the
        // next show.
        m_form->password_edit->clear();
    }
}

void AuthorizationWidget::updateFocus()
{
    // A locked user-name field is passed over. With "ann" and no password the focus goes to the
    // password; with both filled it goes to the name.
    if (m_form->username_edit->text().isEmpty() && m_form->username_edit->isEnabled())
        m_form->username_edit->setFocus(Qt::OtherFocusReason);
    else if (m_form->password_edit->text().isEmpty())
        m_form->password_edit->setFocus(Qt::OtherFocusReason);
    else
        m_form->username_edit->setFocus(Qt::OtherFocusReason);
}

// This getter and those below serve the Q_PROPERTY declarations; the widgets they return still
// belong to the form and die with it.
QWidget* AuthorizationWidget::getInformationLabelProperty() const
{
    return m_form->information_label;
}
QWidget* AuthorizationWidget::getUsernameEditProperty() const
{
    return m_form->username_edit;
}
QWidget* AuthorizationWidget::getPasswordEditProperty() const
{
    return m_form->password_edit;
}
QWidget* AuthorizationWidget::getForgotPasswordButtonProperty() const
{
    return m_form->forgot_password_button;
}
QWidget* AuthorizationWidget::getLoginButtonProperty() const
{
    return m_form->login_button;
}
QWidget* AuthorizationWidget::getCancelButtonProperty() const
{
    return m_form->cancel_button;
}
QWidget* AuthorizationWidget::getProgressLabelProperty() const
{
    return m_form->progress_label;
}
QWidget* AuthorizationWidget::getAuthorizingLabelProperty() const
{
    return m_form->authorizing_label;
}
QWidget* AuthorizationWidget::getErrorMessageLabelProperty() const
{
    return m_form->error_message_label;
}

} // namespace Accounts
