#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>

namespace UiCommons {

// One button of a message dialog template; a button with empty text is not created.
struct MessageDialogButtonTemplate
{
    QString text;
    QMessageBox::ButtonRole role = QMessageBox::InvalidRole;
    bool isDefault = false;
    bool isEscape = false;
    // Called by MessageDialogTemplate::exec when this button was pressed; may be empty.
    std::function<void()> onClicked;
};

} // namespace UiCommons
