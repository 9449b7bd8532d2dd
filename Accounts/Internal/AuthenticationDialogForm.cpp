/*
 * Builds the contents of a modal credentials dialog: a line of information, a grid with the two
 * fields, and a row of buttons. setupUi creates the widgets, stores them in the public pointers
 * and then has retranslateUi fill in the texts, so retranslateUi must not run before it. The
 * object names are part of the contract: the style sheet selects the buttons by them, and so does
 * the connection of slots by name. The dialog owns the widgets, while the layouts only place them.
 */
#include "Accounts/Internal/AuthenticationDialogForm.h"

#include <QCoreApplication>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// Rules of equal weight are settled by order, so :pressed stands after :hover, as a pressed button
// is normally hovered too. The pressed padding makes up for the 2px border: 15 + 2 on the left and
// 13 + 2 on the right give 32, the same as the normal 16 + 16, so the button keeps its width and
// its label moves one pixel to the right.
const char* const style_sheet = R"(QWidget { font-family: "Open Sans"; font-size: 13px; }
QLabel { color: #3f3f3f; }
QLineEdit, QPushButton { border-radius: 4px; }
QLineEdit { border: 1px solid #c6c6c6; min-width: 300px; min-height: 30px; padding: 0px 4px; }
QPushButton { min-width: 48px; min-height: 32px; padding: 0px 16px; }
QPushButton:pressed { padding: 2px 13px 1px 15px; }
QPushButton#login_button { background-color: #233f7a; color: #ffffff; }
QPushButton#login_button:disabled { background-color: #e4e4e4; color: #bcbcbc; }
QPushButton#login_button:hover { background-color: #4a90e2; }
QPushButton#login_button:pressed { background-color: #4a90e2; border: 2px inset #2a5281; }
QPushButton#cancel_button { background-color: #e4e4e4; color: #626262; }
QPushButton#cancel_button:hover { background-color: #c9c9c9; }
QPushButton#cancel_button:pressed { background-color: #c9c9c9; border: 2px inset #868686; }
)";

// The name must match a #name selector in style_sheet, or the button loses its colors. Equal
// minimum and maximum heights fix the height at 32, while the width may grow from 80 with the
// translated text.
QPushButton* createButton(QDialog* dialog, const char* name)
{
    auto* button = new QPushButton(dialog);
    button->setObjectName(QString::fromLatin1(name));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // A new policy starts without the height-for-width flag, so the button's own is carried over.
    policy.setHeightForWidth(button->sizePolicy().hasHeightForWidth());
    button->setSizePolicy(policy);
    button->setMinimumSize(80, 32);
    button->setMaximumSize(16777215, 32);
    return button;
}

} // namespace

void Ui_AuthenticationDialog::setupUi(QDialog* authenticationDialog)
{
    // A name that the caller has already given is kept.
    if (authenticationDialog->objectName().isEmpty())
        authenticationDialog->setObjectName(QStringLiteral("AuthenticationDialog"));
    authenticationDialog->setWindowModality(Qt::ApplicationModal);
    authenticationDialog->resize(411, 196);
    QSizePolicy policy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    policy.setHeightForWidth(authenticationDialog->sizePolicy().hasHeightForWidth());
    authenticationDialog->setSizePolicy(policy);
    authenticationDialog->setContextMenuPolicy(Qt::NoContextMenu);
    authenticationDialog->setStyleSheet(QString::fromLatin1(style_sheet));
    authenticationDialog->setModal(true);

    verticalLayout = new QVBoxLayout(authenticationDialog);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(24);
    // Ties the dialog to the layout's size hint: the user cannot resize it, it follows the length
    // of the texts, and the size passed to resize above does not last once the layout is active.
    verticalLayout->setSizeConstraint(QLayout::SetFixedSize);

    information_label = new QLabel(authenticationDialog);
    information_label->setObjectName(QStringLiteral("information_label"));
    information_label->setWordWrap(true);
    // It names the server as the network gave it: shown as it is.
    information_label->setTextFormat(Qt::PlainText);
    verticalLayout->addWidget(information_label);

    // Created without a parent; addLayout below hands it to verticalLayout.
    credentials_layout = new QGridLayout();
    credentials_layout->setObjectName(QStringLiteral("credentials_layout"));
    credentials_layout->setSpacing(8);
    username_label = new QLabel(authenticationDialog);
    username_label->setObjectName(QStringLiteral("username_label"));
    credentials_layout->addWidget(username_label, 0, 0);
    username_edit = new QLineEdit(authenticationDialog);
    username_edit->setObjectName(QStringLiteral("username_edit"));
    credentials_layout->addWidget(username_edit, 0, 1);
    password_label = new QLabel(authenticationDialog);
    password_label->setObjectName(QStringLiteral("password_label"));
    credentials_layout->addWidget(password_label, 1, 0);
    password_edit = new QLineEdit(authenticationDialog);
    password_edit->setObjectName(QStringLiteral("password_edit"));
    password_edit->setEchoMode(QLineEdit::Password);
    credentials_layout->addWidget(password_edit, 1, 1);
    verticalLayout->addLayout(credentials_layout);

    buttons_layout = new QHBoxLayout();
    buttons_layout->setObjectName(QStringLiteral("buttons_layout"));
    buttons_layout->setSpacing(12);
    // The spacer must be added first: setStretch(0, 1) below addresses it by index and gives it
    // the spare width, which pushes both buttons to the right edge.
    horizontalSpacer = new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
    buttons_layout->addItem(horizontalSpacer);
    cancel_button = createButton(authenticationDialog, "cancel_button");
    buttons_layout->addWidget(cancel_button);
    login_button = createButton(authenticationDialog, "login_button");
    buttons_layout->addWidget(login_button);
    buttons_layout->setStretch(0, 1);
    verticalLayout->addLayout(buttons_layout);

    retranslateUi(authenticationDialog);

    // While the focus is in one of the fields, Enter clicks this button.
    login_button->setDefault(true);
    // Connects slots of the dialog named on_<object name>_<signal> to its children. It finds them
    // by object name, so they must all exist and be named by now.
    QMetaObject::connectSlotsByName(authenticationDialog);
}

void Ui_AuthenticationDialog::retranslateUi(QDialog* authenticationDialog)
{
    authenticationDialog->setWindowTitle(
        QCoreApplication::translate("AuthenticationDialog", "Authentication Required"));
    // The %1 stays in the label until the user of the form replaces it with the server. Another
    // call of this method brings the %1 back, so the server has to be filled in again.
    information_label->setText(
        QCoreApplication::translate("AuthenticationDialog", "The server %1 requires a username and password."));
    username_label->setText(QCoreApplication::translate("AuthenticationDialog", "Username:"));
    password_label->setText(QCoreApplication::translate("AuthenticationDialog", "Password:"));
    cancel_button->setText(QCoreApplication::translate("AuthenticationDialog", "Cancel"));
    login_button->setText(QCoreApplication::translate("AuthenticationDialog", "Log in"));
}
