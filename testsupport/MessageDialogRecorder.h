#pragma once

#include "testsupport/ModalDialogDriver.h"

#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QString>

#include <vector>

namespace TestSupport {

// One button of an answered message dialog.
struct RecordedButton
{
    QString text;
    QMessageBox::ButtonRole role = QMessageBox::InvalidRole;
    bool isDefault = false;
    bool isEscape = false;
};

// What a user saw of one answered dialog.
struct RecordedDialog
{
    // The message's id for a UiCommons::MessageDialog, else empty.
    QString id;
    QString className;
    QString title;
    QString text;
    // What the message box shows below the text (the cause of a failure), as set.
    QString informativeText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QList<RecordedButton> buttons;
    // The dialog's parent widget when it was shown (compare only; it may be gone).
    QPointer<QWidget> parent;
};

// A ModalDialogDriver that records every dialog it answers before the answer runs, so that a test checks which
// message the code under test showed (by id), with which texts and buttons. Threads: the GUI thread only.
class MessageDialogRecorder
{
public:
    explicit MessageDialogRecorder(ModalDialogDriver::Action answer);

    const std::vector<RecordedDialog>& dialogs() const { return m_dialogs; }
    // The ids of the recorded dialogs, in order.
    QStringList ids() const;

    static RecordedDialog describe(QWidget& dialog);

private:
    std::vector<RecordedDialog> m_dialogs;
    ModalDialogDriver m_driver;
};

} // namespace TestSupport
