#pragma once

class QDialog;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpacerItem;
class QVBoxLayout;

// The child widgets of the authentication dialog, built by hand in the shape a form compiler would give them.
class Ui_AuthenticationDialog
{
public:
    QVBoxLayout* verticalLayout = nullptr;
    QLabel* information_label = nullptr;
    QGridLayout* credentials_layout = nullptr;
    QLineEdit* username_edit = nullptr;
    QLabel* username_label = nullptr;
    QLabel* password_label = nullptr;
    QLineEdit* password_edit = nullptr;
    QHBoxLayout* buttons_layout = nullptr;
    QSpacerItem* horizontalSpacer = nullptr;
    QPushButton* cancel_button = nullptr;
    QPushButton* login_button = nullptr;

    void setupUi(QDialog* authenticationDialog);
    void retranslateUi(QDialog* authenticationDialog);
};
