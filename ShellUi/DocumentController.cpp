#include "ShellUi/ShellUiModule.h"
#include "ShellUi/internal/DocumentMessages.h"

#include "UiCommons/MessageDialogTemplate.h"
#include "UsageTrace/UxLogMessageCallback.h"

#include "Core/Initializer.h"

#include <QObject>

#include <map>

namespace {

using UiCommons::MessageDialogTemplate;
using Role = QMessageBox::ButtonRole;

const QString support_url = QStringLiteral("{-SUPPORTURL-}");
const QString orders_page_url = QStringLiteral("{-MYVANTORELCOMURL-}");

UiCommons::MessageDialogButtonTemplate button(const char* text, Role role, bool isDefault, bool isEscape)
{
    return {QObject::tr(text), role, isDefault, isEscape, {}};
}

// The shape every workflow message shares: no title and no parent (the shell's preprocessors fill both), no
// click or before-show callback; the recorded ones log their showing as a usage event.
MessageDialogTemplate declare(const char* id, QMessageBox::Icon icon, const QString& text,
                              std::array<UiCommons::MessageDialogButtonTemplate, 4> buttons, bool recorded)
{
    MessageDialogTemplate dialogTemplate;
    dialogTemplate.id = QString::fromLatin1(id);
    dialogTemplate.icon = icon;
    dialogTemplate.text = text;
    dialogTemplate.buttons = std::move(buttons);
    if (recorded)
        dialogTemplate.afterExec = UsageTrace::uxLogMessageCallback;
    return UiCommons::declareMessageDialog(Core::getInitializer<ShellUiModule>(), std::move(dialogTemplate));
}

std::array<UiCommons::MessageDialogButtonTemplate, 4> okButton()
{
    return {button("Ok", QMessageBox::AcceptRole, true, true)};
}

std::array<UiCommons::MessageDialogButtonTemplate, 4> tryAgainButtons()
{
    return {button("Try again", QMessageBox::ActionRole, true, false),
            button("Cancel", QMessageBox::RejectRole, false, true)};
}

QString linked(const char* text, const QString& url)
{
    return QObject::tr(text).arg(url);
}

const MessageDialogTemplate authorization_error_dialog_template =
    declare("DM-2", QMessageBox::Information,
            linked("VANTOREL Editor cannot open the planning. The server rejected the request.<br><br>Please <a "
                   "href='%1'>contact&nbsp;our&nbsp;support&nbsp;team</a>.",
                   support_url),
            okButton(), false);

const MessageDialogTemplate opening_internal_error_dialog_template =
    declare("OM-5", QMessageBox::Critical,
            linked("VANTOREL Editor cannot open the planning. An&nbsp;internal&nbsp;error&nbsp;occurred.<br><br>Please "
                   "<a href='%1'>contact&nbsp;our&nbsp;support&nbsp;team</a>.",
                   support_url),
            okButton(), true);

const MessageDialogTemplate opening_variable_slice_distance_error_dialog_template =
    declare("OM-7", QMessageBox::Information,
            linked("VANTOREL Editor cannot open the planning. The planning contains images with variable slice "
                   "distance.<br><br>Please <a href='%1'>contact&nbsp;our&nbsp;support&nbsp;team</a>.",
                   support_url),
            okButton(), true);

const MessageDialogTemplate opening_planning_contains_invalid_data_error_dialog_template =
    declare("OM-6", QMessageBox::Information,
            linked("VANTOREL Editor cannot open the planning. The planning contains invalid data.<br><br>Please <a "
                   "href='%1'>contact&nbsp;our&nbsp;support&nbsp;team</a>.",
                   support_url),
            okButton(), true);

const std::map<Loading::ErrorCodes, MessageDialogTemplate> opening_error_dialog_templates = {
    {Loading::InvalidData, opening_planning_contains_invalid_data_error_dialog_template},
    {Loading::VariableSliceDistance, opening_variable_slice_distance_error_dialog_template},
    {Loading::InternalError, opening_internal_error_dialog_template},
};

const MessageDialogTemplate downloading_network_error_dialog_template =
    declare("OM-1", QMessageBox::Information,
            linked("VANTOREL Editor cannot download the planning. The connection to the server was "
                   "interrupted.<br><br>Please check your internet connection and try again or <a "
                   "href='%1'>contact&nbsp;our&nbsp;support&nbsp;team</a>.",
                   support_url),
            tryAgainButtons(), true);

const MessageDialogTemplate downloading_server_error_dialog_template =
    declare("OM-2", QMessageBox::Information,
            linked("VANTOREL Editor cannot download the planning. The server rejected the request.<br><br>Please try "
                   "again later or <a href='%1'>contact&nbsp;our&nbsp;support&nbsp;team</a>.",
                   support_url),
            tryAgainButtons(), true);

const MessageDialogTemplate downloading_local_cache_error_dialog_template =
    declare("OM-3", QMessageBox::Information,
            linked("VANTOREL Editor cannot download the planning.<br><br>Please check available space on your hard "
                   "drive or <a href='%1'>contact&nbsp;our&nbsp;support&nbsp;team</a>.",
                   support_url),
            tryAgainButtons(), true);

const MessageDialogTemplate downloading_internal_error_dialog_template =
    declare("OM-4", QMessageBox::Critical,
            linked("VANTOREL Editor cannot download the planning. An internal error occurred.<br><br>Please try "
                   "again later or <a href='%1'>contact&nbsp;our&nbsp;support&nbsp;team</a>.",
                   support_url),
            tryAgainButtons(), true);

const std::map<Ordering::OrdersManager::ErrorCode, MessageDialogTemplate> downloading_error_dialog_templates = {
    {Ordering::OrdersManager::network_error, downloading_network_error_dialog_template},
    {Ordering::OrdersManager::server_error, downloading_server_error_dialog_template},
    {Ordering::OrdersManager::file_error, downloading_local_cache_error_dialog_template},
    {Ordering::OrdersManager::internal_error, downloading_internal_error_dialog_template},
};

const MessageDialogTemplate revert_changes_request_dialog_template = declare(
    "WM-2", QMessageBox::Question,
    QObject::tr("The planning has modifications on your computer.<br><br>Do you want to cancel ALL your "
                "changes and open the planning proposal from our VANTOREL technician?"),
    {button("Yes", QMessageBox::AcceptRole, false, false), button("No", QMessageBox::RejectRole, true, true)}, false);

const MessageDialogTemplate saving_error_dialog_template =
    declare("WM-3", QMessageBox::Information,
            linked("VANTOREL Editor cannot save changes to the planning locally on your computer.<br><br>Please try "
                   "again or <a href='%1'>contact&nbsp;our&nbsp;support&nbsp;team</a>.",
                   support_url),
            tryAgainButtons(), true);

const MessageDialogTemplate saving_document_request_dialog_template =
    declare("WM-1", QMessageBox::Question,
            QObject::tr("The planning has been modified.<br><br>Do you want to save your changes locally on your "
                        "computer?"),
            {button("Save", QMessageBox::YesRole, true, false), button("Don't save", QMessageBox::NoRole, false, false),
             button("Cancel", QMessageBox::RejectRole, false, true)},
            false);

const MessageDialogTemplate uploading_network_error_dialog_template =
    declare("UM-5", QMessageBox::Information,
            linked("VANTOREL Editor cannot approve and upload the planning. The server is unavailable.<br><br>Please "
                   "check your internet connection and try again or <a "
                   "href='%1'>contact&nbsp;our&nbsp;support&nbsp;team</a>.",
                   support_url),
            tryAgainButtons(), true);

const MessageDialogTemplate uploading_server_error_dialog_template = declare(
    "UM-6", QMessageBox::Information,
    linked("VANTOREL Editor cannot approve and upload the planning. The server rejected the "
           "request.<br><br>Please try again later or <a href='%1'>contact&nbsp;our&nbsp;support&nbsp;team</a>.",
           support_url),
    tryAgainButtons(), true);

const MessageDialogTemplate uploading_internal_error_dialog_template =
    declare("UM-7", QMessageBox::Critical,
            linked("VANTOREL Editor cannot approve and upload the planning. An internal error occurred in the "
                   "application.<br><br>Please try again or <a href='%1'>contact&nbsp;our&nbsp;support&nbsp;team</a>.",
                   support_url),
            tryAgainButtons(), true);

const MessageDialogTemplate uploading_wrong_status_error_dialog_template =
    declare("UM-3", QMessageBox::Information,
            linked("The planning has already been approved.<br><br>Please go to <a href='%1'>myVANTOREL</a> and check "
                   "the status of your order.",
                   orders_page_url),
            okButton(), false);

// A local-cache failure of an upload is shown as an internal error: there is no upload message of its own for it.
const std::map<Ordering::OrdersManager::ErrorCode, MessageDialogTemplate> uploading_error_dialog_templates = {
    {Ordering::OrdersManager::network_error, uploading_network_error_dialog_template},
    {Ordering::OrdersManager::server_error, uploading_server_error_dialog_template},
    {Ordering::OrdersManager::file_error, uploading_internal_error_dialog_template},
    {Ordering::OrdersManager::wrong_status_error, uploading_wrong_status_error_dialog_template},
    {Ordering::OrdersManager::internal_error, uploading_internal_error_dialog_template},
};

const MessageDialogTemplate uploading_starting_request_dialog_template = declare(
    "UM-8", QMessageBox::Question,
    QObject::tr("You are going to approve the current planning.<br><br>This action will send it to Guide "
                "Production and cannot be cancelled when approval process is finished.<br><br>Do you want to "
                "continue?"),
    {button("Approve", QMessageBox::AcceptRole, true, false), button("Cancel", QMessageBox::RejectRole, false, true)},
    false);

const MessageDialogTemplate uploading_interruption_request_dialog_template = declare(
    "UM-4", QMessageBox::Question,
    QObject::tr("The approval is in progress.<br>If you close the application the upload will be canceled and "
                "the order will not be approved.<br><br>Do you want to close the application?"),
    {button("Close", QMessageBox::AcceptRole, true, false), button("Cancel", QMessageBox::RejectRole, false, true)},
    false);

template <class Code>
MessageDialogTemplate lookUp(const std::map<Code, MessageDialogTemplate>& table, Code code, Code fallback)
{
    const auto found = table.find(code);
    return found != table.end() ? found->second : table.at(fallback);
}

} // namespace

namespace ShellUi::Internal {

UiCommons::MessageDialogTemplate getOpeningErrorDialogTemplate(Loading::ErrorCodes code)
{
    return lookUp(opening_error_dialog_templates, code, Loading::InvalidData);
}

UiCommons::MessageDialogTemplate getDownloadingErrorDialogTemplate(Ordering::OrdersManager::ErrorCode code)
{
    return lookUp(downloading_error_dialog_templates, code, Ordering::OrdersManager::internal_error);
}

UiCommons::MessageDialogTemplate getUploadingErrorDialogTemplate(Ordering::OrdersManager::ErrorCode code)
{
    return lookUp(uploading_error_dialog_templates, code, Ordering::OrdersManager::internal_error);
}

} // namespace ShellUi::Internal
