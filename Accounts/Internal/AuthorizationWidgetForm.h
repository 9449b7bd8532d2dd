/*
 * Holds pointers to the widgets, layouts and spacers of a sign-in form, with one method that takes
 * the form widget to fill and another for its texts. Every pointer starts as null, so none may be
 * used until it has been set. Forward declarations suffice because only pointers appear here,
 * which spares including files the Qt widget headers.
 */
#pragma once

class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpacerItem;
class QVBoxLayout;
class QWidget;

// The child widgets of the sign-in form, built by hand in the shape a form compiler would give them.
class Ui_AuthorizationWidget
{
public:
    QGridLayout* grid_layout = nullptr;
    QFrame* content_frame = nullptr;
    QVBoxLayout* vertical_layout = nullptr;
    QLabel* information_label = nullptr;
    QVBoxLayout* vertical_layout_3 = nullptr;
    QLabel* username_label = nullptr;
    QLineEdit* username_edit = nullptr;
    QLabel* password_label = nullptr;
    QLineEdit* password_edit = nullptr;
    QPushButton* forgot_password_button = nullptr;
    QPushButton* login_button = nullptr;
    QPushButton* cancel_button = nullptr;
    QWidget* progress_widget = nullptr;
    QHBoxLayout* horizontal_layout = nullptr;
    QLabel* progress_label = nullptr;
    QLabel* authorizing_label = nullptr;
    QLabel* error_message_label = nullptr;
    QSpacerItem* vertical_spacer = nullptr;
    QSpacerItem* vertical_spacer_2 = nullptr;

    void setupUi(QWidget* authorizationWidget);
    void retranslateUi(QWidget* authorizationWidget);
};
