#pragma once

#include "UiCommons/MessageDialog.h"
#include "UiCommons/MessageDialogButtonTemplate.h"
#include "UiCommonsExport.h"

#include "Core/Initializer.h"

#include <QMap>
#include <QMessageBox>
#include <QString>

#include <array>
#include <functional>

class QWidget;

namespace UiCommons {

// A message of the application, declared once with its id ("OM-1": two letters, a hyphen, a number), texts, icon,
// up to four buttons and two hooks, and shown with exec. Declaring modules fill the fields directly and declare
// the template on their module's initializer (declareMessageDialog below), which enters it in the process-wide
// registry while the module object lives.
//
// Before a dialog is built, the registered preprocessors (MessageDialogTemplatePreprocessors) rewrite a copy of
// the template; the declared template itself never changes. Threads: the user-interface thread only.
struct UICOMMONS_EXPORT MessageDialogTemplate
{
    using Callback = MessageDialog::Callback;

    QString id;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // May be empty; a preprocessor may fill it.
    QString title;
    // Rich text as QMessageBox accepts it.
    QString text;
    // Added in this order; a button with empty text is absent.
    std::array<MessageDialogButtonTemplate, 4> buttons;
    // Used when exec or createDialog get no parent; not owned, may be null.
    QWidget* parent = nullptr;
    // False cancels showing.
    Callback beforeExec;
    // False turns the answer into InvalidRole. Set to the usage trace's callback to record the dialog.
    Callback afterExec;

    // Shows the message modally. Answers the role written in the template for the pressed button (after calling
    // its onClicked), InvalidRole when a hook said no, NRoles when the dialog closed without one of the
    // template's buttons.
    QMessageBox::ButtonRole exec(QWidget* parent = nullptr) const;

    // The dialog, built but not shown; the caller owns it. The buttons' onClicked functions are not used.
    MessageDialog* createDialog(QWidget* parent = nullptr) const;

    // A copy that shows the cause of a failure below the message's own text, in the message box's room for
    // details, as plain text (a name with "<" or "&", runs of spaces, a tab or a no-break space shows as it is, wrapped
    // where the box needs it); the copy's beforeExec sets it, then runs the template's own. An empty cause gives an
    // unchanged copy.
    MessageDialogTemplate withCause(const QString& cause) const;

    // Enters a copy under its id, replacing one of the same id; an empty id is refused with a warning.
    static void registerTemplate(const MessageDialogTemplate& dialogTemplate);
    static void unregisterTemplate(const QString& id);
    static const QMap<QString, MessageDialogTemplate>& getRegisteredTemplates();
};

// Declares a template on a module's initializer: it is registered when the module object is constructed (the
// initializer is initialised) and unregistered when it is destroyed. Returns the template, which the declaring
// file keeps in a static to show later:
//
//     const UiCommons::MessageDialogTemplate DownloadFailed = UiCommons::declareMessageDialog(
//         Core::getInitializer<OrderingModule>(), {QStringLiteral("OM-1"), QMessageBox::Critical, ...});
inline MessageDialogTemplate declareMessageDialog(Core::Initializer& initializer, MessageDialogTemplate dialogTemplate)
{
    initializer.add(
        [registered = dialogTemplate] {
            MessageDialogTemplate::registerTemplate(registered);
            return true;
        },
        [id = dialogTemplate.id] { MessageDialogTemplate::unregisterTemplate(id); });
    return dialogTemplate;
}

} // namespace UiCommons
