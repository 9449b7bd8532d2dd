/*
 * Builds the contents of the sign-in form: a frame holding, from top to bottom, the information
 * text, the fields with their labels, the buttons, a progress row and an error line. setupUi
 * creates everything, keeps it in the form's pointers and ends with retranslateUi, which needs the
 * labels and buttons to exist. It leaves the progress row and the error line unhidden, so the
 * widget that uses the form sets their first state, as the AuthorizationWidget constructor does
 * right after setupUi. Parent widgets own their children, so deleting the form object deletes no
 * widget.
 */
#include "Accounts/Internal/AuthorizationWidgetForm.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QStyle>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// The * rule gives every widget the base font, and the more specific #name rules override it, as
// for the 15px information text. The #name selectors match the object names set in setupUi, so a
// name must be changed in both places.
const char* const authorizationWidgetFormStyle_sheet = R"(
* { font-family: "Open Sans"; font-size: 13px; }
QFrame#content_frame { background: transparent; }
QLabel#username_label, QLabel#password_label { color: #3f3f3f; font-family: "Open Sans Semibold"; font-weight: bold; }
QLabel#information_label { color: #626262; font-size: 15px; }
QLineEdit, QPushButton { border-radius: 4px; }
QLineEdit { border: 1px solid #c6c6c6; padding-left: 4px; padding-right: 4px; outline: none; }
QPushButton#forgot_password_button { background: transparent; color: #233f7a; text-align: left; text-decoration: underline; }
QPushButton#forgot_password_button:hover { color: #4a90e2; }
QPushButton#forgot_password_button:disabled { color: #626262; }
QPushButton#login_button { background: #233f7a; color: #ffffff; }
QPushButton#login_button:hover { background: #4a90e2; }
QPushButton#login_button:pressed { background: #4a90e2; border: 2px inset #2a5281; }
QPushButton#login_button:disabled { background: #e4e4e4; color: #bcbcbc; }
QPushButton#cancel_button { background: #e4e4e4; color: #626262; }
QPushButton#cancel_button:hover { background: #c9c9c9; }
QPushButton#cancel_button:pressed { background: #c9c9c9; border: 2px inset #868686; }
)";

// Without a focus policy, a click leaves the keyboard focus in the field and Tab does not stop at
// the button. The keyboard reaches these buttons in other ways: AuthorizationWidget handles Enter
// in the fields and Escape for the whole form.
QPushButton* authorizationWidgetFormCreateButton(QWidget* parent, const char* name)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setMinimumSize(240, 32);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QLabel* createFieldLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    // Bottom alignment keeps the text next to its field when the label gets more height than it
    // needs.
    label->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    return label;
}

} // namespace

void Ui_AuthorizationWidget::setupUi(QWidget* authorizationWidget)
{
    if (authorizationWidget->objectName().isEmpty())
        authorizationWidget->setObjectName(QStringLiteral("AuthorizationWidget"));
    authorizationWidget->resize(370, 400);
    // Equal minimum and maximum sizes fix the form at 370 by 400, so longer texts have to wrap or
    // use the spare height; they cannot widen it.
    authorizationWidget->setMinimumSize(370, 400);
    authorizationWidget->setMaximumSize(370, 400);
    authorizationWidget->setContextMenuPolicy(Qt::NoContextMenu);
    authorizationWidget->setStyleSheet(QString::fromLatin1(authorizationWidgetFormStyle_sheet));

    grid_layout = new QGridLayout(authorizationWidget);
    grid_layout->setObjectName(QStringLiteral("grid_layout"));
    grid_layout->setSpacing(0);
    grid_layout->setContentsMargins(0, 0, 0, 0);

    content_frame = new QFrame(authorizationWidget);
    content_frame->setObjectName(QStringLiteral("content_frame"));
    content_frame->setFrameShape(QFrame::StyledPanel);
    content_frame->setFrameShadow(QFrame::Raised);
    vertical_layout = new QVBoxLayout(content_frame);
    vertical_layout->setObjectName(QStringLiteral("vertical_layout"));
    vertical_layout->setSpacing(15);
    // The side margins are 0, so the buttons, added straight to this layout, span the frame. The
    // fields get their side margins from the nested layout below.
    vertical_layout->setContentsMargins(0, 10, 0, 30);

    information_label = new QLabel(content_frame);
    information_label->setObjectName(QStringLiteral("information_label"));
    information_label->setWordWrap(true);
    vertical_layout->addWidget(information_label);

    vertical_layout_3 = new QVBoxLayout();
    vertical_layout_3->setObjectName(QStringLiteral("vertical_layout_3"));
    // Closer than the 15 of the outer layout, so that the labels, the fields and the password link
    // read as one group.
    vertical_layout_3->setSpacing(5);
    vertical_layout_3->setSizeConstraint(QLayout::SetFixedSize);
    // Taken from the style, so the inset follows the platform: a metric of 9 takes 18 pixels off
    // the width left for the fields.
    const int sideMargin = authorizationWidget->style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
    vertical_layout_3->setContentsMargins(sideMargin, 0, sideMargin, 0);
    username_label = createFieldLabel(content_frame, "username_label");
    vertical_layout_3->addWidget(username_label);
    username_edit = new QLineEdit(content_frame);
    username_edit->setObjectName(QStringLiteral("username_edit"));
    username_edit->setMinimumSize(240, 30);
    vertical_layout_3->addWidget(username_edit);
    password_label = createFieldLabel(content_frame, "password_label");
    vertical_layout_3->addWidget(password_label);
    password_edit = new QLineEdit(content_frame);
    password_edit->setObjectName(QStringLiteral("password_edit"));
    password_edit->setMinimumSize(240, 32);
    // Shows mask characters in place of the password; text() still returns what was typed, which
    // AuthorizationWidget reads.
    password_edit->setEchoMode(QLineEdit::Password);
    vertical_layout_3->addWidget(password_edit);
    forgot_password_button = new QPushButton(content_frame);
    forgot_password_button->setObjectName(QStringLiteral("forgot_password_button"));
    forgot_password_button->setCursor(Qt::PointingHandCursor);
    // As with the other buttons, a click must not take the focus out of the field being edited.
    forgot_password_button->setFocusPolicy(Qt::NoFocus);
    vertical_layout_3->addWidget(forgot_password_button);
    vertical_layout->addLayout(vertical_layout_3);

    login_button = authorizationWidgetFormCreateButton(content_frame, "login_button");
    // Default buttons work only inside a QDialog; elsewhere Enter depends on the returnPressed
    // signals of the fields.
    login_button->setDefault(true);
    vertical_layout->addWidget(login_button);
    cancel_button = authorizationWidgetFormCreateButton(content_frame, "cancel_button");
    vertical_layout->addWidget(cancel_button);

    // One parent for the spinner and its text, so that setProgressMode shows or hides both with
    // one call and can read the mode from this widget.
    progress_widget = new QWidget(content_frame);
    progress_widget->setObjectName(QStringLiteral("progress_widget"));
    horizontal_layout = new QHBoxLayout(progress_widget);
    horizontal_layout->setObjectName(QStringLiteral("horizontal_layout"));
    horizontal_layout->setSpacing(8);
    horizontal_layout->setContentsMargins(0, 0, 0, 0);
    progress_label = new QLabel(progress_widget);
    progress_label->setObjectName(QStringLiteral("progress_label"));
    // The fixed size keeps the row from changing its height when the movie is set or changes
    // frames.
    progress_label->setFixedSize(24, 24);
    horizontal_layout->addWidget(progress_label);
    authorizing_label = new QLabel(progress_widget);
    authorizing_label->setObjectName(QStringLiteral("authorizing_label"));
    horizontal_layout->addWidget(authorizing_label);
    vertical_layout->addWidget(progress_widget);

    error_message_label = new QLabel(content_frame);
    error_message_label->setObjectName(QStringLiteral("error_message_label"));
    // The label's own style sheet adds the red to what it inherits from the form's sheet, which
    // has no rule for this label's color.
    error_message_label->setStyleSheet(QStringLiteral("color: #FF0000"));
    // A filler text: AuthorizationWidget clears it and hides the label before the form is used.
    error_message_label->setText(QStringLiteral("Error message"));
    error_message_label->setAlignment(Qt::AlignCenter);
    // Wrapping lets a long message grow downwards within the fixed width.
    error_message_label->setWordWrap(true);
    error_message_label->setTextInteractionFlags(Qt::NoTextInteraction);
    vertical_layout->addWidget(error_message_label);

    // With a preferred height of 0 the spacer takes only what the rows leave over. It absorbs the
    // height freed when the progress row or the error line is hidden, so the rows above are not
    // stretched apart.
    vertical_spacer = new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
    vertical_layout->addItem(vertical_spacer);

    // Row 0 stays empty and takes no height, so the frame begins at the top edge, with the second
    // spacer below it.
    grid_layout->addWidget(content_frame, 1, 0);
    vertical_spacer_2 = new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
    grid_layout->addItem(vertical_spacer_2, 2, 0);

    // Both fields must already exist in the same window. As the buttons refuse the focus, Tab
    // moves between these two.
    QWidget::setTabOrder(username_edit, password_edit);
    retranslateUi(authorizationWidget);
}

// The parameter has no name because the form sets no window title. The error line is left out, so
// a message on display keeps its language when the texts are translated again.
void Ui_AuthorizationWidget::retranslateUi(QWidget*)
{
    information_label->setText(
        QCoreApplication::translate("AuthorizationWidget", "Please log in with your myVANTOREL account"));
    username_label->setText(QCoreApplication::translate("AuthorizationWidget", "Username"));
    password_label->setText(QCoreApplication::translate("AuthorizationWidget", "Password"));
    forgot_password_button->setText(QCoreApplication::translate("AuthorizationWidget", "Forgot your password?"));
    login_button->setText(QCoreApplication::translate("AuthorizationWidget", "Log in"));
    cancel_button->setText(QCoreApplication::translate("AuthorizationWidget", "Cancel"));
    authorizing_label->setText(QCoreApplication::translate("AuthorizationWidget", "Authorizing..."));
}
