/*
 * Copies what each dialog shows into a plain record, then runs the test's answer on it. The driver
 * calls the lambda from its poll, inside the dialog's modal loop, and ids() and dialogs() read the
 * list afterwards.
 */
#include "testsupport/MessageDialogRecorder.h"

#include "UiCommons/MessageDialog.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QStringList>

namespace TestSupport {

// The list is declared before the driver, so it exists before the first poll and outlives the
// timer.
MessageDialogRecorder::MessageDialogRecorder(ModalDialogDriver::Action answer)
    : m_driver([this, answer](QWidget& dialog) {
          m_dialogs.push_back(describe(dialog));
          answer(dialog);
      })
{
}

QStringList MessageDialogRecorder::ids() const
{
    QStringList ids;
    for (const RecordedDialog& dialog : m_dialogs)
        ids.append(dialog.id);
    return ids;
}

RecordedDialog MessageDialogRecorder::describe(QWidget& dialog)
{
    RecordedDialog recorded;
    recorded.className = QString::fromLatin1(dialog.metaObject()->className());
    recorded.title = dialog.windowTitle();
    recorded.parent = dialog.parentWidget();
    if (auto* message = qobject_cast<UiCommons::MessageDialog*>(&dialog))
        recorded.id = message->getId();
    if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
        recorded.text = box->text();
        recorded.informativeText = box->informativeText();
        recorded.icon = box->icon();
        for (QAbstractButton* button : box->buttons()) {
            // With no default or escape button, the pointer compared is null and the flag stays
            // false.
            recorded.buttons.append({button->text(), box->buttonRole(button),
                                     button == static_cast<QAbstractButton*>(box->defaultButton()),
                                     button == box->escapeButton()});
        }
    }
    return recorded;
}

} // namespace TestSupport
