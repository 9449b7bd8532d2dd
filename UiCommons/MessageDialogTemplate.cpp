/*
 * Turns a declared template into a live message dialog and keeps the process-wide map of declared
 * templates. exec and createDialog share one route: preprocess picks the template to use, the
 * dialog is built from it, configure hands over id and hooks, and addButtons fills it. exec then
 * shows the dialog and translates the pressed button back to a template role. Registration is
 * separate, since showing a template does not look it up in the map.
 */
#include "UiCommons/MessageDialogTemplate.h"

#include "UiCommons/MessageDialogTemplatePreprocessors.h"
#include "UiCommons/PlainTextAsHtml.h"

#include "Logger/Log.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QString>

#include <memory>
#include <optional>

namespace UiCommons {

namespace {

QMap<QString, MessageDialogTemplate>& registry()
{
    // Built on the first call, so even a caller running during static initialisation finds a
    // usable map.
    static QMap<QString, MessageDialogTemplate> templates;
    return templates;
}

// Adds the template's buttons to the dialog; entry i is the dialog button of template button i, or null.
std::array<QAbstractButton*, 4> addButtons(const MessageDialogTemplate& dialogTemplate, MessageDialog& dialog)
{
    std::array<QAbstractButton*, 4> added{};
    // Indexes stay aligned with the template: texts in buttons 0 and 2 only give {b0, null, b2,
    // null}, and exec relies on this to find role and onClicked.
    for (std::size_t i = 0; i < dialogTemplate.buttons.size(); ++i) {
        const MessageDialogButtonTemplate& button = dialogTemplate.buttons[i];
        if (button.text.isEmpty())
            continue;
        QPushButton* pushButton = dialog.addButton(button.text, button.role);
        if (button.isDefault)
            dialog.setDefaultButton(pushButton);
        if (button.isEscape)
            dialog.setEscapeButton(pushButton);
        added[i] = pushButton;
    }
    return added;
}

// The template to build the dialog from: the template itself while no preprocessor is registered, else a
// preprocessed copy held in io_copy.
const MessageDialogTemplate& preprocess(const MessageDialogTemplate& declared,
                                        std::optional<MessageDialogTemplate>& io_copy)
{
    if (MessageDialogTemplatePreprocessors::isEmpty())
        return declared;
    // The result refers into io_copy, so the caller must keep that optional alive for as long as
    // it uses the template.
    io_copy = declared;
    MessageDialogTemplatePreprocessors::apply(*io_copy);
    return *io_copy;
}

void configure(const MessageDialogTemplate& dialogTemplate, MessageDialog& dialog)
{
    dialog.setId(dialogTemplate.id);
    dialog.setCallbacks(dialogTemplate.beforeExec, dialogTemplate.afterExec);
}

} // namespace

QMessageBox::ButtonRole MessageDialogTemplate::exec(QWidget* parent) const
{
    LOGGER_INFO("MessageDialogTemplate", "executing dialog template: " << id);
    std::optional<MessageDialogTemplate> copy;
    const MessageDialogTemplate& shown = preprocess(*this, copy);

    MessageDialog dialog(shown.title, shown.text, shown.icon, parent ? parent : shown.parent);
    configure(shown, dialog);
    const std::array<QAbstractButton*, 4> dialogButtons = addButtons(shown, dialog);

    if (dialog.exec() == -1)
        return QMessageBox::InvalidRole;
    QAbstractButton* clicked = dialog.clickedButton();
    if (!clicked)
        return QMessageBox::NRoles;
    // Entries of absent buttons cannot match, as clicked is not null here. onClicked runs while
    // the dialog still exists, and it and the role come from the preprocessed template.
    for (std::size_t i = 0; i < dialogButtons.size(); ++i) {
        if (dialogButtons[i] != clicked)
            continue;
        if (shown.buttons[i].onClicked)
            shown.buttons[i].onClicked();
        return shown.buttons[i].role;
    }
    // Reached when the pressed button is not one that addButtons created.
    return QMessageBox::NRoles;
}

MessageDialog* MessageDialogTemplate::createDialog(QWidget* parent) const
{
    LOGGER_INFO("MessageDialogTemplate", "creating dialog from dialog template: " << id);
    std::optional<MessageDialogTemplate> copy;
    const MessageDialogTemplate& shown = preprocess(*this, copy);

    // Held by unique_ptr until it is complete, so an exception while adding buttons does not leak
    // it.
    auto dialog = std::make_unique<MessageDialog>(shown.title, shown.text, shown.icon, parent ? parent : shown.parent);
    configure(shown, *dialog);
    addButtons(shown, *dialog);
    return dialog.release();
}

MessageDialogTemplate MessageDialogTemplate::withCause(const QString& cause) const
{
    MessageDialogTemplate copy = *this;
    if (cause.isEmpty())
        return copy;
    const QString details = plainTextAsHtml(cause);
    // The own hook is captured by value, so the copy does not depend on this template's lifetime.
    // Running after the details are set, it can still change them or cancel; without one, showing
    // goes on.
    copy.beforeExec = [details, ownBeforeExec = beforeExec](MessageDialog& dialog) {
        dialog.setInformativeText(details);
        return ownBeforeExec ? ownBeforeExec(dialog) : true;
    };
    return copy;
}

void MessageDialogTemplate::registerTemplate(const MessageDialogTemplate& dialogTemplate)
{
    if (dialogTemplate.id.isEmpty()) {
        LOGGER_WARN("MessageDialogTemplate", "trying to register dialog template with empty identifier!");
        return;
    }
    LOGGER_INFO("MessageDialogTemplate", "registering dialog template: " << dialogTemplate.id);
    registry()[dialogTemplate.id] = dialogTemplate;
}

void MessageDialogTemplate::unregisterTemplate(const QString& id)
{
    if (id.isEmpty()) {
        LOGGER_WARN("MessageDialogTemplate", "trying to unregister dialog template with empty identifier!");
        return;
    }
    LOGGER_INFO("MessageDialogTemplate", "unregistering dialog template: " << id);
    registry().remove(id);
}

const QMap<QString, MessageDialogTemplate>& MessageDialogTemplate::getRegisteredTemplates()
{
    // This is the live map, so a loop that registers or unregisters templates must walk a copy.
    return registry();
}

} // namespace UiCommons
