/*
 * Opens, closes, saves, reverts, approves and signs out as sequences of asynchronous steps, one
 * sequence at a time. A request calls initializeSequence, usually records in restart_function how
 * to issue it again, queues steps on invokator and starts it. A step reports its end through the
 * finished function it was given and may push further steps to the front. Loading and saving go
 * through runInBackground and report back on the GUI thread. A failed step can leave an
 * error_handler; the sequence's completion runs it to show a message and perhaps restart, and
 * otherwise calls finalizeSequence, which clears the shared state and emits operationFinished.
 */
#include "ShellUi/DocumentController.h"

#include "ShellUi/MainWindow.h"
#include "ShellUi/OrderApprovedDialog.h"
#include "ShellUi/ProgressWidget.h"
#include "ShellUi/ProgressWidgetController.h"
#include "ShellUi/ShellUiModule.h"
#include "ShellUi/internal/DocumentMessages.h"
#include "ShellUi/internal/Pages.h"

#include "Accounts/AccountWidget.h"
#include "Accounts/AuthorizationController.h"
#include "Accounts/Settings.h"
#include "Loading/Loading.h"
#include "Ordering/Order.h"
#include "Ordering/OrdersManager.h"
#include "Saving/ErrorCodes.h"
#include "Saving/ISaver.h"
#include "UiCommons/MessageDialogTemplate.h"
#include "UsageTrace/UsageTrace.h"
#include "UsageTrace/UxLogMessageCallback.h"
#include "Utilities/ThreadFunction.h"

#include "Core/Initializer.h"
#include "Core/Invokator.h"
#include "Core/ObjectsPool.h"
#include "Core/Progress.h"
#include "Core/SequentialInvokator.h"
#include "Logger/Log.h"
#include "Model/Document.h"
#include "Model/Dom/Implant.h"
#include "Model/Dom/VantorelGuide.h"
#include "Updater/UpdateController.h"

#include <QAction>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QObject>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <exception>
#include <map>
#include <utility>

namespace {

using UiCommons::MessageDialogTemplate;
using Role = QMessageBox::ButtonRole;

// Fills %1 in the support links of the messages below. Namespace-scope objects of one source file
// are initialized in the order of their definitions, so both addresses have to stay above the
// templates that read them while being built.
const QString support_url = QStringLiteral("{-SUPPORTURL-}");
const QString orders_page_url = QStringLiteral("{-MYVANTORELCOMURL-}");

// The last member stays empty here. Code that reacts to a click sets onClicked on its own copy of
// the template just before showing it, so the shared templates never hold a callback to a
// controller.
UiCommons::MessageDialogButtonTemplate button(const QString& text, Role role, bool isDefault, bool isEscape)
{
    return {text, role, isDefault, isEscape, {}};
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
    // cancelApproveAndUploadSequence puts its own afterExec into its copy of a template and calls
    // the one set here from it, so a message switched to recorded would still be logged there.
    if (recorded)
        dialogTemplate.afterExec = UsageTrace::uxLogMessageCallback;
    return UiCommons::declareMessageDialog(Core::getInitializer<ShellUiModule>(), std::move(dialogTemplate));
}

// The button is both default and escape, so Enter and Escape give the same answer. The other three
// entries of the array keep an empty text, which findButton takes as no button.
std::array<UiCommons::MessageDialogButtonTemplate, 4> okButton()
{
    return {button(QObject::tr("Ok"), QMessageBox::AcceptRole, true, true)};
}

// The ActionRole marks the button that the error handlers look for to attach a restart. Cancel is
// the escape button, so closing the message some other way declines the retry.
std::array<UiCommons::MessageDialogButtonTemplate, 4> tryAgainButtons()
{
    return {button(QObject::tr("Try again"), QMessageBox::ActionRole, true, false),
            button(QObject::tr("Cancel"), QMessageBox::RejectRole, false, true)};
}

// Offers no retry: restartAuthorizationOnError shows it and returns false, and the sequence then
// ends as failed.
const MessageDialogTemplate authorization_error_dialog_template =
    declare("DM-2", QMessageBox::Information,
            QObject::tr("VANTOREL Editor cannot open the planning. The server rejected the request.<br><br>Please <a "
                        "href='%1'>contact&nbsp;our&nbsp;support&nbsp;team</a>.")
                .arg(support_url),
            okButton(), false);

const MessageDialogTemplate opening_internal_error_dialog_template = declare(
    "OM-5", QMessageBox::Critical,
    QObject::tr("VANTOREL Editor cannot open the planning. An&nbsp;internal&nbsp;error&nbsp;occurred.<br><br>Please "
                "<a href='%1'>contact&nbsp;our&nbsp;support&nbsp;team</a>.")
        .arg(support_url),
    okButton(), true);

const MessageDialogTemplate opening_variable_slice_distance_error_dialog_template =
    declare("OM-7", QMessageBox::Information,
            QObject::tr("VANTOREL Editor cannot open the planning. The planning contains images with variable slice "
                        "distance.<br><br>Please <a href='%1'>contact&nbsp;our&nbsp;support&nbsp;team</a>.")
                .arg(support_url),
            okButton(), true);

// Serves two cases: an opening that failed with InvalidData or with a code that has no entry
// below, and closeInvalidDocument, which shows it for a planning that is already open.
const MessageDialogTemplate opening_planning_contains_invalid_data_error_dialog_template = declare(
    "OM-6", QMessageBox::Information,
    QObject::tr("VANTOREL Editor cannot open the planning. The planning contains invalid data.<br><br>Please <a "
                "href='%1'>contact&nbsp;our&nbsp;support&nbsp;team</a>.")
        .arg(support_url),
    okButton(), true);

// The opening's own refusals (another program holds the planning, it cannot be read or changed here, what lies beside
// it cannot be used): nothing is wrong with the planning's content, and the cause below says what to do.
const MessageDialogTemplate opening_refused_error_dialog_template = declare(
    "OM-10", QMessageBox::Warning, QObject::tr("VANTOREL Editor cannot open the planning now."), okButton(), true);

// getOpeningErrorDialogTemplate falls back to InvalidData, so that entry must stay. The map copies
// the templates when it is built and therefore has to be defined after them.
const std::map<Loading::ErrorCodes, MessageDialogTemplate> opening_error_dialog_templates = {
    {Loading::InvalidData, opening_planning_contains_invalid_data_error_dialog_template},
    {Loading::Refused, opening_refused_error_dialog_template},
    {Loading::VariableSliceDistance, opening_variable_slice_distance_error_dialog_template},
    {Loading::InternalError, opening_internal_error_dialog_template},
};

// Try again issues the whole request again through restart_function, so the sign-in and the
// synchronization of the orders run once more before the download does.
const MessageDialogTemplate downloading_network_error_dialog_template =
    declare("OM-1", QMessageBox::Information,
            QObject::tr("VANTOREL Editor cannot download the planning. The connection to the server was "
                        "interrupted.<br><br>Please check your internet connection and try again or <a "
                        "href='%1'>contact&nbsp;our&nbsp;support&nbsp;team</a>.")
                .arg(support_url),
            tryAgainButtons(), true);

const MessageDialogTemplate downloading_server_error_dialog_template = declare(
    "OM-2", QMessageBox::Information,
    QObject::tr("VANTOREL Editor cannot download the planning. The server rejected the request.<br><br>Please try "
                "again later or <a href='%1'>contact&nbsp;our&nbsp;support&nbsp;team</a>.")
        .arg(support_url),
    tryAgainButtons(), true);

const MessageDialogTemplate downloading_local_cache_error_dialog_template = declare(
    "OM-3", QMessageBox::Information,
    QObject::tr("VANTOREL Editor cannot download the planning.<br><br>Please check available space on your hard "
                "drive or <a href='%1'>contact&nbsp;our&nbsp;support&nbsp;team</a>.")
        .arg(support_url),
    tryAgainButtons(), true);

const MessageDialogTemplate downloading_internal_error_dialog_template =
    declare("OM-4", QMessageBox::Critical,
            QObject::tr("VANTOREL Editor cannot download the planning. An internal error occurred.<br><br>Please try "
                        "again later or <a href='%1'>contact&nbsp;our&nbsp;support&nbsp;team</a>.")
                .arg(support_url),
            tryAgainButtons(), true);

// Shown with the folder and the reason below its text; trying again in this run would meet the same refusal.
const MessageDialogTemplate downloading_refused_folder_error_dialog_template = declare(
    "OM-9", QMessageBox::Warning,
    QObject::tr("VANTOREL Editor cannot download the planning. The folder for plannings on your computer cannot be "
                "used safely.<br><br>Please have the folder named below checked, then start VANTOREL Editor again, or "
                "<a href='%1'>contact&nbsp;our&nbsp;support&nbsp;team</a>.")
        .arg(support_url),
    okButton(), true);

// A download canceled by the user has no entry because openDocumentFromCloudImpl sets no error
// handler for it. A code that is absent here, such as wrong_status_error, is shown with the
// internal_error entry, OM-4.
const std::map<Ordering::OrdersManager::ErrorCode, MessageDialogTemplate> downloading_error_dialog_templates = {
    {Ordering::OrdersManager::network_error, downloading_network_error_dialog_template},
    {Ordering::OrdersManager::server_error, downloading_server_error_dialog_template},
    {Ordering::OrdersManager::file_error, downloading_local_cache_error_dialog_template},
    {Ordering::OrdersManager::internal_error, downloading_internal_error_dialog_template},
    {Ordering::OrdersManager::refused_folder_error, downloading_refused_folder_error_dialog_template},
};

// No is both default and escape, so that a hasty Enter or Escape keeps the changes.
// revertChangesInDocument goes on only when the answer has the AcceptRole.
const MessageDialogTemplate revert_changes_request_dialog_template =
    declare("WM-2", QMessageBox::Question,
            QObject::tr("The planning has modifications on your computer.<br><br>Do you want to cancel ALL your "
                        "changes and open the planning proposal from our VANTOREL technician?"),
            {button(QObject::tr("Yes"), QMessageBox::AcceptRole, false, false),
             button(QObject::tr("No"), QMessageBox::RejectRole, true, true)},
            false);

// Shown by restartSaveDocumentOnError for each save error except SavedByAnother, AnotherFileAtPath
// and SourceOverwritten, which have messages of their own.
const MessageDialogTemplate saving_error_dialog_template = declare(
    "WM-3", QMessageBox::Information,
    QObject::tr("VANTOREL Editor cannot save changes to the planning locally on your computer.<br><br>Please try "
                "again or <a href='%1'>contact&nbsp;our&nbsp;support&nbsp;team</a>.")
        .arg(support_url),
    tryAgainButtons(), true);

// Cancel is the default here, unlike in the messages that offer a retry, because Replace puts this
// planning in the place of somebody's work. replaceFileOnError finds Replace by its AcceptRole.
const MessageDialogTemplate saved_by_another_dialog_template =
    declare("WM-4", QMessageBox::Warning,
            QObject::tr("Someone else has saved this planning since you opened it.<br><br>Do you want to replace "
                        "their version with yours? Theirs stays in the planning's history. If you cancel, your changes "
                        "stay here, not saved."),
            {button(QObject::tr("Replace"), QMessageBox::AcceptRole, false, false),
             button(QObject::tr("Cancel"), QMessageBox::RejectRole, true, true)},
            true);

// WM-4's sentence that the other version stays in the history holds only for a later revision of the planning: a file
// that is none is discarded by the replacement.
const MessageDialogTemplate another_file_at_path_dialog_template =
    declare("WM-5", QMessageBox::Warning,
            QObject::tr("The file of this planning has been replaced by another file since you opened it.<br><br>Do "
                        "you want to replace that file with your planning? That file is then discarded. If you cancel, "
                        "your changes stay here, not saved."),
            {button(QObject::tr("Replace"), QMessageBox::AcceptRole, false, false),
             button(QObject::tr("Cancel"), QMessageBox::RejectRole, true, true)},
            true);

// Trying again cannot help, and the window has no other place to save to: the message advises nothing.
const MessageDialogTemplate source_overwritten_dialog_template =
    declare("WM-6", QMessageBox::Warning,
            QObject::tr("VANTOREL Editor cannot save the planning: its file was overwritten since you opened it, and "
                        "the parts of the planning that you did not change are gone from it.<br><br>Your changes stay "
                        "here, not saved."),
            {button(QObject::tr("OK"), QMessageBox::AcceptRole, true, true)}, true);

// Each button has a role of its own because approveCloseDocument looks all three up: it attaches
// callbacks to Save and Don't save and, when the closing cannot be canceled, removes Cancel from
// its copy.
const MessageDialogTemplate saving_document_request_dialog_template =
    declare("WM-1", QMessageBox::Question,
            QObject::tr("The planning has been modified.<br><br>Do you want to save your changes locally on your "
                        "computer?"),
            {button(QObject::tr("Save"), QMessageBox::YesRole, true, false),
             button(QObject::tr("Don't save"), QMessageBox::NoRole, false, false),
             button(QObject::tr("Cancel"), QMessageBox::RejectRole, false, true)},
            false);

const MessageDialogTemplate uploading_network_error_dialog_template = declare(
    "UM-5", QMessageBox::Information,
    QObject::tr("VANTOREL Editor cannot approve and upload the planning. The server is unavailable.<br><br>Please "
                "check your internet connection and try again or <a "
                "href='%1'>contact&nbsp;our&nbsp;support&nbsp;team</a>.")
        .arg(support_url),
    tryAgainButtons(), true);

const MessageDialogTemplate uploading_server_error_dialog_template = declare(
    "UM-6", QMessageBox::Information,
    QObject::tr("VANTOREL Editor cannot approve and upload the planning. The server rejected the "
                "request.<br><br>Please try again later or <a href='%1'>contact&nbsp;our&nbsp;support&nbsp;team</a>.")
        .arg(support_url),
    tryAgainButtons(), true);

const MessageDialogTemplate uploading_internal_error_dialog_template = declare(
    "UM-7", QMessageBox::Critical,
    QObject::tr("VANTOREL Editor cannot approve and upload the planning. An internal error occurred in the "
                "application.<br><br>Please try again or <a href='%1'>contact&nbsp;our&nbsp;support&nbsp;team</a>.")
        .arg(support_url),
    tryAgainButtons(), true);

// Has no button of the ActionRole, so restartApproveAndUploadDocumentOnError attaches no restart
// and returns false, and the sequence is finalized once the message is closed.
const MessageDialogTemplate uploading_wrong_status_error_dialog_template = declare(
    "UM-3", QMessageBox::Information,
    QObject::tr("The planning has already been approved.<br><br>Please go to <a href='%1'>myVANTOREL</a> and check "
                "the status of your order.")
        .arg(orders_page_url),
    okButton(), false);

// A local-cache failure of an upload is shown as an internal error: there is no upload message of its own for it.
const std::map<Ordering::OrdersManager::ErrorCode, MessageDialogTemplate> uploading_error_dialog_templates = {
    {Ordering::OrdersManager::network_error, uploading_network_error_dialog_template},
    {Ordering::OrdersManager::server_error, uploading_server_error_dialog_template},
    {Ordering::OrdersManager::file_error, uploading_internal_error_dialog_template},
    {Ordering::OrdersManager::wrong_status_error, uploading_wrong_status_error_dialog_template},
    {Ordering::OrdersManager::internal_error, uploading_internal_error_dialog_template},
};

// Asked before initializeSequence, so declining leaves no sequence to take back. A restart after a
// failed upload goes through the same request and asks this again.
const MessageDialogTemplate uploading_starting_request_dialog_template =
    declare("UM-8", QMessageBox::Question,
            QObject::tr("You are going to approve the current planning.<br><br>This action will send it to Guide "
                        "Production and cannot be cancelled when approval process is finished.<br><br>Do you want to "
                        "continue?"),
            {button(QObject::tr("Approve"), QMessageBox::AcceptRole, true, false),
             button(QObject::tr("Cancel"), QMessageBox::RejectRole, false, true)},
            false);

// The upload keeps running behind this question. Only the AcceptRole stops it; Cancel and Escape
// let it go on.
const MessageDialogTemplate uploading_interruption_request_dialog_template =
    declare("UM-4", QMessageBox::Question,
            QObject::tr("The approval is in progress.<br>If you close the application the upload will be canceled and "
                        "the order will not be approved.<br><br>Do you want to close the application?"),
            {button(QObject::tr("Close"), QMessageBox::AcceptRole, true, false),
             button(QObject::tr("Cancel"), QMessageBox::RejectRole, false, true)},
            false);

// Returns a copy, so that a caller can attach callbacks and a cause without changing the shared
// template. The fallback is read with at, which throws when the table lacks it; each table above
// holds the fallback that its function below passes.
template <class Code>
MessageDialogTemplate lookUp(const std::map<Code, MessageDialogTemplate>& table, Code code, Code fallback)
{
    const auto found = table.find(code);
    return found != table.end() ? found->second : table.at(fallback);
}

} // namespace

namespace ShellUi::Internal {

// Refused gives OM-10, while a number that matches no entry gives OM-6. Such a number can arrive
// because restartOpenDocumentOnError casts the plain int of the progress to the enumeration.
UiCommons::MessageDialogTemplate getOpeningErrorDialogTemplate(Loading::ErrorCodes code)
{
    return lookUp(opening_error_dialog_templates, code, Loading::InvalidData);
}

UiCommons::MessageDialogTemplate getDownloadingErrorDialogTemplate(Ordering::OrdersManager::ErrorCode code)
{
    return lookUp(downloading_error_dialog_templates, code, Ordering::OrdersManager::internal_error);
}

// file_error has an entry of its own that leads to UM-7. refused_folder_error has none and reaches
// the same message through the fallback.
UiCommons::MessageDialogTemplate getUploadingErrorDialogTemplate(Ordering::OrdersManager::ErrorCode code)
{
    return lookUp(uploading_error_dialog_templates, code, Ordering::OrdersManager::internal_error);
}

} // namespace ShellUi::Internal

namespace {

// One sequence can pass from saving to opening or to uploading, so the steps set these labels on
// progress_controller when they begin instead of relying on the label the sequence started with.
const QString opening_planning_progress_label = QObject::tr("Opening the planning...");
const QString saving_planning_progress_label = QObject::tr("Saving the planning...");
const QString approving_and_uploading_planning_progress_label =
    QObject::tr("The upload is in progress. The planning will be approved when upload is finished.");

const QString ux_feature_save_locally = QStringLiteral("Save file locally");
const QString ux_feature_revert_changes = QStringLiteral("Revert all local changes");
const QString ux_feature_approve = QStringLiteral("Approve");
const QString ux_feature_close_document = QStringLiteral("Close");
const QString ux_tag_changed = QStringLiteral("Changed");

const char* const document_controller_class_name = "DocumentController";

// The first button of the role in a template copy, or null.
UiCommons::MessageDialogButtonTemplate* findButton(UiCommons::MessageDialogTemplate& dialogTemplate,
                                                   QMessageBox::ButtonRole role)
{
    // Entries with an empty text are skipped: they are the unused places of the array, or a Cancel
    // that approveCloseDocument has emptied. The pointer leads into the given template and is good
    // only as long as that template lives.
    for (UiCommons::MessageDialogButtonTemplate& button : dialogTemplate.buttons) {
        if (button.role == role && !button.text.isEmpty())
            return &button;
    }
    return nullptr;
}

// Runs code called from a slot or a service callback: what it throws is logged and reported as false.
template <class Function> bool guarded(Function&& function)
{
    // Steps pass the result on to their finished function. A step that throws then ends as failed,
    // whereas an exception that left the callback would leave the sequence waiting for an end that
    // never comes.
    try {
        function();
        return true;
    } catch (const std::exception& exception) {
        LOGGER_ERROR(document_controller_class_name, "exception thrown: " << exception.what());
    } catch (...) {
        LOGGER_ERROR(document_controller_class_name, "exception thrown: unknown exception");
    }
    return false;
}

// The library id of every object of the exact implant class, in the index's order; a repeated id is listed
// again.
QStringList implantLibraryIds(const Model::Document& document)
{
    QStringList ids;
    for (const std::shared_ptr<Model::Item>& item : document.getIndex()) {
        // Comparing the addresses of the meta-objects matches neither a null item nor a class
        // derived from Implant, and it is what makes the static_cast below valid.
        if (item && item->metaObject() == &Model::Dom::Implant::staticMetaObject) {
            const std::string& id = static_cast<const Model::Dom::Implant&>(*item).getLibraryId().GetValue();
            // The length is passed along, so the conversion does not depend on a terminating zero
            // and does not stop at one inside the id.
            ids << QString::fromUtf8(id.data(), static_cast<int>(id.size()));
        }
    }
    return ids;
}

// The service's follow-up page opens in the browser only as a web page: any other scheme could start a program.
void openFinishApprovalPage(const QString& url, QWidget* parent)
{
    // Tolerant parsing accepts small mistakes in the address, such as an unescaped space. An empty
    // or relative address has an empty scheme, so it ends in the warning below and no page opens.
    const QUrl page(url, QUrl::TolerantMode);
    const QString scheme = page.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        LOGGER_WARN(document_controller_class_name,
                    "finish approval page not opened, its scheme is not http or https: '" << scheme << "'.");
        return;
    }
    ShellUi::Internal::openPage(ShellUi::Internal::Page::MyVantorel, page, parent);
}

} // namespace

namespace ShellUi {

// The objects are looked up once and used from then on without asking the pool again. The body
// connects to main_window and document at once, so both have to be in the pool before this
// controller is created.
DocumentController::DocumentController()
    : QObject(nullptr), document(Core::ObjectsPool::getInstance().find<Model::Document>(true)),
      main_window(Core::ObjectsPool::getInstance().find<MainWindow>(true)),
      authorization_controller(Core::ObjectsPool::getInstance().find<Accounts::AuthorizationController>(true)),
      orders_manager(Core::ObjectsPool::getInstance().find<Ordering::OrdersManager>(true)),
      update_controller(Core::ObjectsPool::getInstance().find<Updater::UpdateController>(true)), loader(&Loading::load)
{
    LOGGER_INFO(document_controller_class_name, "creating.");
    // Slots return whether the operation started; a click has nobody to tell.
    connect(main_window->getApproveAndUploadButton(), &QToolButton::clicked, this,
            [this] { guarded([this] { approveAndUploadDocumentToCloud(); }); });
    connect(main_window->getSaveAction(), &QAction::triggered, this,
            [this] { guarded([this] { saveDocumentToFile(); }); });
    connect(main_window->getAccountWidget()->getLogoutAction(), &QAction::triggered, this,
            &DocumentController::unauthorize);
    connect(main_window->getRevertChangesButton(), &QToolButton::clicked, this,
            [this] { guarded([this] { revertChangesInDocument(); }); });
    // updateActions depends on the page in front, on the document being open and on its modified
    // state. The first and the last are followed here; closing goes through onDocumentClosing,
    // which calls updateActions itself.
    connect(main_window, &MainWindow::pageChanged, this, &DocumentController::updateActions);
    connect(document, &Model::Document::closing, this, &DocumentController::onDocumentClosing);
    connect(document, &Model::Document::modified, this, &DocumentController::updateActions);
    // No signal has arrived yet, so the actions are set once to match the document as it stands
    // now.
    updateActions();
}

DocumentController::~DocumentController()
{
    LOGGER_INFO(document_controller_class_name, "destroying.");
    // The queued steps and callbacks capture this, so the controller has to outlive its sequence.
    // Their ends arrive as tasks of the GUI thread, which a plain wait would block, hence the
    // nested event loop. The signal is connected before the cancel because the sequence can end
    // during it.
    if (invokator) {
        LOGGER_INFO(document_controller_class_name, "waiting for current operation complete...");
        QEventLoop loop;
        connect(this, &DocumentController::operationFinished, &loop, &QEventLoop::quit);
        cancelCurrentOperation();
        // The sequence may have ended inside the cancel already.
        if (invokator)
            loop.exec();
    }
    // The completion of a background step can end the sequence while its thread is still returning; a QThread
    // destroyed while it runs ends the process.
    if (background_thread && background_thread->isRunning())
        background_thread->wait();
    progress_controller.reset();
    progress.reset();
    restart_function = nullptr;
    cancel_function = nullptr;
    error_handler = nullptr;
    invokator.reset();
}

bool DocumentController::isOperating() const
{
    // The invokator exists from initializeSequence until resetSequence. That includes the time an
    // error message is on the screen, so new requests are refused until the user has answered it.
    return invokator != nullptr;
}

bool DocumentController::isCancelSupported() const
{
    // The requests below all pass a cancel member, so this is true while one of their sequences
    // runs. It does not promise success: the user can still decline to stop an upload.
    return static_cast<bool>(cancel_function);
}

bool DocumentController::isSavingSupported() const
{
    // The module is looked up by name at each call, and its absence is an ordinary answer.
    // Requests to save are then refused, and closeDocumentImpl closes a modified planning without
    // asking, since there is nothing to save it with.
    return Core::ObjectsPool::getInstance().find(QStringLiteral("Saving::ISaver"), false) != nullptr;
}

bool DocumentController::isGuidePresent() const
{
    // The match is by class name, so an item of a derived class with another name does not count.
    // The captured pointer belongs to the static meta-object and stays valid during the search.
    const char* guideClass = Model::Dom::VantorelGuide::staticMetaObject.className();
    return document->getIndex().findOne([guideClass](const std::shared_ptr<Model::Item>& item) {
        return item && item->getClassName() == guideClass;
    }) != nullptr;
}

void DocumentController::setLoader(LoaderFunction newLoader)
{
    // An empty function brings back the standard loader. An opening already under way is not
    // affected, because openDocumentFromFileImpl copies the loader before its thread starts.
    loader = newLoader ? std::move(newLoader) : LoaderFunction(&Loading::load);
}

bool DocumentController::initializeSequence(FinishedMember finished, CancelMember cancel, const QString& progressLabel)
{
    // The existing invokator is the lock that keeps two sequences from sharing progress, the
    // handlers and the progress page. The caller must give up on false and leave the running
    // sequence's members alone.
    if (invokator)
        return false;
    // The completion normally ends in finalizeSequence or in a restart. If it throws before
    // either, the invokator is still set and the sequence is ended here as failed; otherwise
    // isOperating would stay true and block all later requests.
    invokator = std::make_unique<Core::SequentialInvokator>([this, finished](bool result) {
        if (!guarded([&] { (this->*finished)(result); }) && invokator)
            finalizeSequence(false);
    });
    // Without a cancel member cancel_function stays empty and cancelCurrentOperation refuses. The
    // progress below is told the same through its first argument.
    if (cancel)
        cancel_function = [this, cancel] { return (this->*cancel)(); };
    // Shared ownership, because a background worker holds the progress as well and may still use
    // it when the sequence has let go of it.
    progress = std::make_shared<Core::Progress>(cancel != nullptr, nullptr);
    progress->setStatusStep(1);
    progress->setValue(-1);
    progress_controller =
        std::make_unique<ProgressWidgetController>(main_window->getProgressWidget(), progress, progressLabel);
    // Signing out needs a sequence of its own and would be refused while this one runs.
    // resetSequence turns the account actions on again.
    main_window->getAccountWidget()->setActionsEnabled(false);
    return true;
}

// Clears the state first and emits last, so that a slot of operationFinished finds isOperating()
// false and can start the next operation at once. The deferred closeInvalidDocument relies on this
// order. Calling it without a running sequence aborts the program.
void DocumentController::finalizeSequence(bool result)
{
    if (!invokator)
        LOGGER_FATAL_ABORT(document_controller_class_name, "cannot finalize sequence, invokator is null.");
    if (!progress)
        LOGGER_FATAL_ABORT(document_controller_class_name, "cannot finalize sequence, progress is null.");
    // Both flags carry an answer from a failed attempt to its restart. A restart calls
    // resetSequence instead of this function and so keeps them; here the request is over and they
    // must not affect the next one.
    replace_on_next_save = false;
    save_on_next_close = false;
    resetSequence();
    emit operationFinished(result);
}

// Shared by finalizeSequence and restartCurrentOperation. It neither emits operationFinished nor
// touches the replace and save flags, since after a restart the request is still going on.
void DocumentController::resetSequence()
{
    // Released from inside its own completion; the invokator allows that.
    invokator.reset();
    restart_function = nullptr;
    cancel_function = nullptr;
    error_handler = nullptr;
    progress_controller.reset();
    progress.reset();
    main_window->getAccountWidget()->setActionsEnabled(true);
}

// Asks the sequence to stop and returns before it has stopped: the running step has to notice and
// report false, and the completion then runs as usual. True means that the request was passed on.
bool DocumentController::cancelSequence()
{
    if (!progress)
        LOGGER_FATAL_ABORT(document_controller_class_name, "cannot cancel sequence, progress is null.");
    LOGGER_INFO(document_controller_class_name, "canceling progress.");
    // Nobody asked on the progress page: the save stopped is told by the close question that follows.
    if (document->isLocked())
        save_stopped_untold = true;
    // The running step is not known here, so all three are told. Workers and the orders manager
    // are given the progress; the sign-in and the update check are started without it and need
    // calls of their own.
    progress->setCanceled(true);
    authorization_controller->cancelAuthorization();
    update_controller->cancelInteraction();
    return true;
}

// False leaves things as they are: nothing was running, the operation has no cancel member, or the
// user chose to let the upload go on.
bool DocumentController::cancelCurrentOperation()
{
    LOGGER_INFO(document_controller_class_name, "canceling current operation.");
    if (!invokator) {
        LOGGER_WARN(document_controller_class_name, "no current operation to cancel.");
        return false;
    }
    if (!cancel_function) {
        LOGGER_WARN(document_controller_class_name, "current operation is not cancellable.");
        return false;
    }
    return cancel_function();
}

// Called from a click in an error message, while the failed sequence still exists and would make
// initializeSequence refuse. The restart is therefore handed over as a task, and resetSequence
// below clears the way before it runs. True tells the completion that it must not finalize the
// sequence, which is already gone by then.
bool DocumentController::restartCurrentOperation()
{
    LOGGER_INFO(document_controller_class_name, "restarting current operation.");
    if (!restart_function) {
        LOGGER_WARN(document_controller_class_name, "current operation is not restartable.");
        return false;
    }
    // A copy is needed because resetSequence empties restart_function before the task runs.
    std::function<bool()> restart = restart_function;
    // With the controller as context: a controller gone before the task's turn must not be called.
    Core::Invokator::invokeInGuiThread(
        [this, restart] {
            bool started = false;
            guarded([&] { started = restart(); });
            // resetSequence emits nothing, so a restart that does not start, for instance because
            // the user declined its question, would leave the listeners waiting. The end is
            // reported here, and the flags kept for the restart are dropped.
            if (!started) {
                replace_on_next_save = false;
                save_on_next_close = false;
                emit operationFinished(false);
            }
        },
        this);
    resetSequence();
    return true;
}

// Runs worker on a thread of its own and finished on the GUI thread. An exception in worker counts
// as a failure. errorProvider is called for failures that are not cancellations, before finished
// is posted, so the error_handler it sets is in place when the sequence's completion looks for it.
void DocumentController::runInBackground(const WorkerFunction& worker, const ErrorProviderFunction& errorProvider,
                                         const Core::FinishedFunction& finished)
{
    if (!progress_controller)
        LOGGER_FATAL_ABORT(document_controller_class_name,
                           "progress controller must be created before running background task.");
    // The worker gets its own reference, so it never reads the member progress, which the GUI
    // thread resets at the end of a sequence.
    std::shared_ptr<Core::Progress> sharedProgress = progress;
    auto* thread = new Utilities::ThreadFunction(
        [this, worker, errorProvider, finished, sharedProgress] {
            bool result = false;
            try {
                result = worker(sharedProgress);
            } catch (const std::exception& exception) {
                LOGGER_ERROR(document_controller_class_name, "exception thrown: " << exception.what());
                result = false;
            } catch (...) {
                LOGGER_ERROR(document_controller_class_name, "exception thrown: unknown exception");
                result = false;
            }
            // A cancellation takes precedence over an error code: no handler is set and the user
            // sees no message about a stop they asked for. After an exception the code is whatever
            // the progress holds at that moment.
            if (!result) {
                if (sharedProgress->isCanceled()) {
                    LOGGER_INFO(document_controller_class_name, "background operation canceled.");
                } else {
                    const int code = sharedProgress->getErrorCode();
                    guarded([&] { errorProvider(code); });
                    LOGGER_WARN(document_controller_class_name, "background operation error: " << code);
                }
            }
            // With the controller as context, the result of a worker that outlasts it is not
            // delivered to a destroyed object.
            Core::Invokator::invokeInGuiThread(
                [finished, result] {
                    if (!guarded([&] { finished(result); }))
                        LOGGER_ERROR(document_controller_class_name,
                                     "the completion of a background operation failed.");
                },
                this);
        },
        true, this);
    // Kept for the destructor, which waits for this thread if it is still returning after its
    // completion was handled.
    background_thread = thread;
    thread->start(QThread::InheritPriority);
}

void DocumentController::updateActions()
{
    // An open document alone is not enough: while the progress page is in front the actions stay
    // off, and pageChanged brings the change back here.
    const bool documentPageShown =
        document->isOpened() && main_window->getCurrentPage() == main_window->getDocumentPage();
    main_window->getSaveAction()->setEnabled(document->isModified() && documentPageShown);
    // Both act on the open planning's order; a planning opened from a file has none, and they would do nothing.
    const std::shared_ptr<Ordering::Order> order = getDocumentOrder();
    const bool orderShown = documentPageShown && order;
    main_window->getApproveAndUploadButton()->setEnabled(orderShown);
    // Revert also covers changes that were saved on this computer. A planning saved locally and
    // not touched since has isModified() false and isProjectFileModified() true: Save is off,
    // Revert is on.
    main_window->getRevertChangesButton()->setEnabled(orderShown &&
                                                      (document->isModified() || order->isProjectFileModified()));
}

// The orders manager can hold an order whose planning is not the one open. The order counts as the
// document's only if its project file has exactly the document's path; a closed document has none,
// so callers that close must ask beforehand.
std::shared_ptr<Ordering::Order> DocumentController::getDocumentOrder() const
{
    std::shared_ptr<Ordering::Order> order = orders_manager->getOrder();
    if (!order || !document->isOpened() || order->getProjectFilePath() != document->getPath())
        return nullptr;
    return order;
}

// A closed document gives an empty name. Order 12 gives "Order 12", with the note added while
// approval is required. A file without an order gives its name without the last suffix, so
// case.v2.dat becomes case.v2.
void DocumentController::updateDocumentName()
{
    if (!document->isOpened()) {
        main_window->setDocumentName(QString());
        return;
    }
    if (const std::shared_ptr<Ordering::Order> order = getDocumentOrder()) {
        const QString name = Ordering::Order::isApprovalRequired(order->getOrderStatus())
                                 ? tr("Order %1 - Approval required")
                                 : tr("Order %1");
        main_window->setDocumentName(name.arg(order->getId()));
        return;
    }
    main_window->setDocumentName(QFileInfo(document->getPath()).completeBaseName());
}

void DocumentController::onDocumentClosing()
{
    // The usage tag is derived from the guide item: a planning that holds one is reported as not
    // changed, one without it as changed.
    UsageTrace::UsageTrace::getInstance()->logFeature(
        ux_feature_close_document,
        std::make_pair(ux_tag_changed, isGuidePresent() ? QStringLiteral("No") : QStringLiteral("Yes")));
    // The note about a stopped save belongs to the planning being closed and must not turn up in
    // the question about the next one.
    save_stopped_untold = false;
    updateActions();
}

// Opening.

bool DocumentController::openDocumentFromCloud(QString order_id)
{
    // The steps run in this order: close the open planning, sign in, synchronize the orders,
    // retrieve the order. The sign-in can put further steps right behind itself, and the retrieval
    // appends the opening of the downloaded file.
    LOGGER_INFO(document_controller_class_name, "opening document from server requested, order: " << order_id);
    if (!initializeSequence(&DocumentController::onOpenSequenceFinished, &DocumentController::cancelSequence,
                            opening_planning_progress_label)) {
        LOGGER_WARN(document_controller_class_name,
                    "cannot open document from server, another operation is in progress.");
        return false;
    }
    // Set only after initializeSequence has succeeded: a refused request must not replace the
    // restart function of the operation that is running.
    restart_function = [this, order_id] { return openDocumentFromCloud(order_id); };
    // The closing goes first because openDocumentFromCloudImpl aborts the program if a document is
    // still open. If the user cancels it, the sequence ends there and the old planning stays.
    if (document->isOpened()) {
        LOGGER_INFO(document_controller_class_name, "current document will be closed before opening from server.");
        scheduleCloseDocument();
    }
    scheduleAuthorization();
    invokator->pushBack([this](const Core::FinishedFunction& finished) { synchronizeOrdersImpl(finished); });
    invokator->pushBack(
        [this, order_id](const Core::FinishedFunction& finished) { openDocumentFromCloudImpl(order_id, finished); });
    invokator->start();
    return true;
}

bool DocumentController::openDocumentFromFile(QString file_path)
{
    LOGGER_INFO(document_controller_class_name, "opening document from file requested, path: " << file_path);
    if (!initializeSequence(&DocumentController::onOpenSequenceFinished, &DocumentController::cancelSequence,
                            opening_planning_progress_label)) {
        LOGGER_WARN(document_controller_class_name,
                    "cannot open document from file, another operation is in progress.");
        return false;
    }
    restart_function = [this, file_path] { return openDocumentFromFile(file_path); };
    if (document->isOpened()) {
        LOGGER_INFO(document_controller_class_name, "current document will be closed before opening from file.");
        scheduleCloseDocument();
    }
    LOGGER_INFO(document_controller_class_name, "current user will be logged out before opening from file.");
    // A planning from a file has no order. The sign-out empties the user of orders_manager, and
    // the empty order id makes the opening step leave the current order unset.
    scheduleUnauthorization();
    scheduleOpenDocumentFromFile(file_path, QString());
    invokator->start();
    return true;
}

void DocumentController::scheduleAuthorization()
{
    invokator->pushBack([this](const Core::FinishedFunction& finished) { authorizeImpl(finished); });
}

void DocumentController::scheduleOpenDocumentFromFile(const QString& path, const QString& orderId)
{
    invokator->pushBack([this, path, orderId](const Core::FinishedFunction& finished) {
        openDocumentFromFileImpl(path, orderId, finished);
    });
}

// Signs in and, from the answer, decides which steps have to come before the rest of the sequence.
// Both callbacks call finished outside guarded, so it is called once even if their own work
// throws.
void DocumentController::authorizeImpl(const Core::FinishedFunction& finished)
{
    LOGGER_INFO(document_controller_class_name, "authorizing on server.");
    // A cancel may have come while an earlier step ran. Checked here, it keeps a sign-in from
    // starting that nobody would stop any more.
    if (progress->isCanceled()) {
        finished(false);
        return;
    }
    progress->setValue(-1);
    progress->setDescription(tr("Authorizing on the server..."));

    // Each pushFront goes ahead of the one before, so the steps run in the reverse of their order
    // here: close the other user's planning, then set the new user, then check for updates. The
    // planning is thus closed while orders_manager still has its old user.
    auto onToken = [this, finished](const Network::OAuth2AccessToken& token) {
        const bool handled = guarded([&] {
            LOGGER_INFO(document_controller_class_name, "authorized on server, user: " << token.getSubject());
            // The update controller keeps the user it last worked for, so a repeated sign-in of
            // the same user does not check for updates again.
            if (token.getSubject() != update_controller->getUserId()) {
                update_controller->setUser(token.getSubject(), token.getValue());
                invokator->pushFront([this](const Core::FinishedFunction& next) { checkForUpdatesImpl(next); });
            }
            invokator->pushFront([this, token](const Core::FinishedFunction& next) {
                authorization_controller->setCredentials(authorization_controller->getCredentials(), false);
                orders_manager->setUser(token.getSubject(), token.getValue());
                next(true);
            });
            // Read now, because the step pushed above will have replaced the user by the time the
            // closing is over.
            const QString documentUser = orders_manager->getUserId();
            if (document->isOpened() && documentUser != token.getSubject()) {
                LOGGER_INFO(document_controller_class_name, "current document belongs to user: '"
                                                                << documentUser << "', new logged in user: '"
                                                                << token.getSubject() << "', closing document.");
                // Another user's planning cannot stay open, so the last argument takes Cancel out
                // of the question. The user can still choose between saving and dropping the
                // changes.
                invokator->pushFront(
                    [this](const Core::FinishedFunction& next) { closeDocumentImpl(next, false, false); });
            }
        });
        finished(handled);
    };
    auto onError = [this, finished](Accounts::AuthorizationController::ErrorCode code) {
        const bool handled = guarded([&] {
            LOGGER_INFO(document_controller_class_name,
                        "authorization on server failed, error code: "
                            << static_cast<int>(code) << " ("
                            << Accounts::AuthorizationController::getErrorStringValue(code) << ").");
            // A sign-in canceled by the user gets no message. With no planning open the stored
            // credentials are emptied as well; with one open they are kept.
            if (code != Accounts::AuthorizationController::canceled_by_user) {
                error_handler = [this] { return restartAuthorizationOnError(); };
            } else if (!document->isOpened()) {
                authorization_controller->setCredentials(Network::Credentials(), true);
            }
        });
        (void)handled;
        finished(false);
    };
    authorization_controller->authorize(onToken, onError);
}

void DocumentController::checkForUpdatesImpl(const Core::FinishedFunction& finished)
{
    LOGGER_INFO(document_controller_class_name, "checking for updates.");
    // This step was queued by the sign-in, and a cancel can arrive before its turn. The update
    // check does not see the progress, so it has to be tested here.
    if (progress->isCanceled()) {
        finished(false);
        return;
    }
    progress->setValue(-1);
    progress->setDescription(tr("Checking for updates..."));
    main_window->switchToPage(main_window->getProgressPage());
    update_controller->checkForUpdates(finished);
}

void DocumentController::synchronizeOrdersImpl(const Core::FinishedFunction& finished)
{
    LOGGER_INFO(document_controller_class_name, "synchronizing orders with server.");
    // Skipping is reported as success, since false would end the sequence instead of moving on to
    // the next step.
    if (document->isOpened()) {
        LOGGER_INFO(document_controller_class_name, "synchronization skipped because document is already opened.");
        finished(true);
        return;
    }
    progress->setValue(-1);
    main_window->switchToPage(main_window->getProgressPage());
    orders_manager->cleanupOrders(progress, finished);
}

void DocumentController::openDocumentFromCloudImpl(const QString& orderId, const Core::FinishedFunction& finished)
{
    if (document->isOpened())
        LOGGER_FATAL_ABORT(document_controller_class_name, "document must be closed before opening from server.");
    LOGGER_INFO(document_controller_class_name, "opening document from server, order " << orderId);
    progress->setValue(-1);
    progress_controller->setProgressLabel(opening_planning_progress_label);
    main_window->switchToPage(main_window->getProgressPage());
    // Success gives the path of the order's local file. Its opening can simply be appended,
    // because this step is the last one queued in both sequences that use it.
    orders_manager->retrieveOrder(
        orderId, progress,
        [this, finished](const Ordering::Order& order) {
            const bool handled = guarded([&] {
                LOGGER_INFO(document_controller_class_name, "retrieving order from server finished successfully.");
                scheduleOpenDocumentFromFile(order.getProjectFilePath(), order.getId());
            });
            finished(handled);
        },
        [this, finished](Ordering::OrdersManager::ErrorCode code) {
            LOGGER_INFO(document_controller_class_name,
                        "retrieving order from server finished with error, code: " << static_cast<int>(code));
            // A cancellation leaves error_handler empty, so onOpenSequenceFinished ends the
            // sequence without a message.
            if (code != Ordering::OrdersManager::canceled_by_user)
                error_handler = [this, code] { return restartDownloadDocumentOnError(code); };
            finished(false);
        });
}

void DocumentController::openDocumentFromFileImpl(const QString& path, const QString& orderId,
                                                  const Core::FinishedFunction& finished)
{
    if (document->isOpened())
        LOGGER_FATAL_ABORT(document_controller_class_name, "document must be closed before opening from file.");
    LOGGER_INFO(document_controller_class_name, "opening document from file, path: " << path);
    progress->setValue(-1);
    progress_controller->setProgressLabel(opening_planning_progress_label);
    main_window->switchToPage(main_window->getProgressPage());
    // A message left by an earlier step is no notice of this opening.
    progress->setErrorMessage(QString());
    // The worker function captures copies of the pointer and the loader instead of this. A loader
    // set meanwhile through setLoader does not reach a load that is already running.
    Model::Document* openedDocument = document;
    const LoaderFunction load = loader;
    runInBackground(
        [load, path, openedDocument](std::shared_ptr<Core::IProgress> workProgress) {
            return load(path, *openedDocument, std::move(workProgress));
        },
        [this](int code) { error_handler = [this, code] { return restartOpenDocumentOnError(code); }; },
        [this, orderId, finished](bool result) {
            LOGGER_INFO(document_controller_class_name,
                        "opening document from file " << (result ? "succeeded." : "failed."));
            // The order becomes the current one only after its planning has opened. A planning
            // opened as a file comes with an empty id and sets none.
            if (result && !orderId.isEmpty())
                orders_manager->setOrderId(orderId);
            // What the user must know of the planning opened (a journal that stays beside it and keeps every save
            // from replacing it) stays on its page until hidden there or the planning closes.
            const QString notice = result && progress ? progress->getErrorMessage() : QString();
            if (!notice.isEmpty()) {
                LOGGER_WARN(document_controller_class_name, "the planning opened with a notice: " << notice);
                main_window->showDocumentNotice(notice);
            }
            finished(result);
        });
}

// A handler that returns true has restarted the request, and the sequence is already reset; going
// on to finalizeSequence would then abort the program. False means that the message was shown and
// the sequence still has to be ended.
void DocumentController::onOpenSequenceFinished(bool result)
{
    if (!result) {
        if (error_handler && error_handler())
            return;
        // A demo user is signed out again when the opening failed for good, but not when it is
        // being tried again, since that case has returned above.
        if (Accounts::isDemoUsername(authorization_controller->getCredentials().getUsername()))
            authorization_controller->unauthorize();
    }
    updateDocumentName();
    finalizeSequence(result);
}

bool DocumentController::restartAuthorizationOnError()
{
    authorization_error_dialog_template.exec(main_window);
    return false;
}

// Returns whether the user chose to try again. exec returns after the click has been handled, so
// the local flag can be captured by reference. A message without an ActionRole button, such as
// OM-9, never sets it.
bool DocumentController::restartDownloadDocumentOnError(int code)
{
    // The retrieval leaves its cause on the progress only where the user can act on it (a refused folder).
    UiCommons::MessageDialogTemplate dialogTemplate =
        Internal::getDownloadingErrorDialogTemplate(static_cast<Ordering::OrdersManager::ErrorCode>(code))
            .withCause(progress ? progress->getErrorMessage() : QString());
    bool restarted = false;
    if (UiCommons::MessageDialogButtonTemplate* tryAgain = findButton(dialogTemplate, QMessageBox::ActionRole))
        tryAgain->onClicked = [this, &restarted] { restarted = restartCurrentOperation(); };
    dialogTemplate.exec(main_window);
    return restarted;
}

// None of the opening messages offers a retry, so this returns false and leaves it to the
// completion to finalize the sequence.
bool DocumentController::restartOpenDocumentOnError(int code)
{
    Internal::getOpeningErrorDialogTemplate(static_cast<Loading::ErrorCodes>(code))
        .withCause(progress ? progress->getErrorMessage() : QString())
        .exec(main_window);
    return false;
}

// Closing and signing out.

bool DocumentController::closeDocument()
{
    // True means that the sequence has started, not that the planning is closed: the user may
    // still cancel the question or a save may fail. The outcome comes with operationFinished.
    LOGGER_INFO(document_controller_class_name, "closing document requested.");
    if (!document->isOpened()) {
        LOGGER_WARN(document_controller_class_name, "cannot close document, it is not opened.");
        return false;
    }
    if (!initializeSequence(&DocumentController::onCloseSequenceFinished, &DocumentController::cancelSequence,
                            QString())) {
        LOGGER_WARN(document_controller_class_name, "cannot close document, another operation is in progress.");
        return false;
    }
    restart_function = [this] { return closeDocument(); };
    scheduleCloseDocument();
    invokator->start();
    return true;
}

void DocumentController::closeInvalidDocument()
{
    LOGGER_INFO(document_controller_class_name, "closing invalid document requested.");
    // If the call comes from the deferred connection made at the end, this removes it, so that the
    // end of the closing started below does not call the function again. With no such connection
    // it does nothing.
    disconnect(this, &DocumentController::operationFinished, this, &DocumentController::closeInvalidDocument);
    if (!document->isOpened()) {
        LOGGER_WARN(document_controller_class_name, "cannot close document, it is not opened.");
        return;
    }
    // The sequence is begun before the message is shown. The message runs its own event loop, and
    // the existing invokator keeps other requests from starting on the invalid planning meanwhile.
    if (initializeSequence(&DocumentController::onCloseSequenceFinished, &DocumentController::cancelSequence,
                           QString())) {
        // With the mark cleared, closeDocumentImpl neither asks about saving nor writes the
        // invalid data to the file.
        if (document->isModified())
            document->setModified(false);
        opening_planning_contains_invalid_data_error_dialog_template.exec(main_window);
        scheduleCloseDocument();
        invokator->start();
        return;
    }
    LOGGER_INFO(document_controller_class_name, "schedule the document closing after current operation sequence.");
    // Unique: several deferred requests close once.
    connect(this, &DocumentController::operationFinished, this, &DocumentController::closeInvalidDocument,
            Qt::UniqueConnection);
}

void DocumentController::unauthorize()
{
    LOGGER_INFO(document_controller_class_name, "logout requested.");
    if (!initializeSequence(&DocumentController::onCloseSequenceFinished, &DocumentController::cancelSequence,
                            QString())) {
        LOGGER_WARN(document_controller_class_name, "cannot logout, another operation is in progress.");
        return;
    }
    // unauthorize returns nothing, so the restart function tells from isOperating whether a new
    // sequence has begun.
    restart_function = [this] {
        unauthorize();
        return isOperating();
    };
    // The closing precedes the sign-out, so a user who cancels it stays signed in with the
    // planning open.
    if (document->isOpened()) {
        LOGGER_INFO(document_controller_class_name, "current document will be closed before logout.");
        scheduleCloseDocument();
    }
    scheduleUnauthorization();
    invokator->start();
}

void DocumentController::scheduleCloseDocument()
{
    // Not forced and cancellable: a modified planning brings up the question with all three
    // answers, and Cancel ends the sequence with false.
    invokator->pushBack([this](const Core::FinishedFunction& finished) { closeDocumentImpl(finished, false, true); });
}

void DocumentController::scheduleUnauthorization()
{
    // The orders manager keeps a user of its own, so it is emptied together with the
    // authorization; otherwise the two would disagree about who is signed in.
    invokator->pushBack([this](const Core::FinishedFunction& finished) {
        LOGGER_INFO(document_controller_class_name, "logging out.");
        const bool done = guarded([&] {
            authorization_controller->unauthorize();
            orders_manager->setUser(QString(), QString());
        });
        finished(done);
    });
}

// May run twice for one closing. The first pass asks; if the planning is to be saved, it queues a
// save and a second pass and ends. The second pass finds nothing modified and closes. After Don't
// save the first pass closes at once, because the question has cleared the modified mark.
void DocumentController::closeDocumentImpl(const Core::FinishedFunction& finished, bool force, bool cancellable)
{
    LOGGER_INFO(document_controller_class_name, "closing document.");
    progress->setValue(-1);
    if (isSavingSupported() && document->isModified()) {
        // A save of an earlier attempt that failed leaves save_on_next_close set. If the user then
        // chose Replace or Try again, the restarted closing comes past here without asking and
        // goes straight to the save.
        if (!force && !save_on_next_close && !approveCloseDocument(cancellable)) {
            LOGGER_INFO(document_controller_class_name, "closing document canceled.");
            finished(false);
            return;
        }
        // "Try again" after a failed save re-issues the sequence's own operation (restart_function): this step runs
        // only inside a sequence.
        if (document->isModified()) {
            LOGGER_INFO(document_controller_class_name, "current document will be saved before closing.");
            // Kept for the operation issued again after this save failed: its close saves without asking again.
            save_on_next_close = true;
            // The closing is pushed first and the save second, so the save ends up in front and
            // runs first. If it fails, the sequence stops and the planning stays open.
            invokator->pushFront([this](const Core::FinishedFunction& next) { closeDocumentImpl(next, false, true); });
            const QString path = document->getPath();
            invokator->pushFront(
                [this, path](const Core::FinishedFunction& next) { saveDocumentToFileImpl(path, next); });
            // Ends only this pass: the two steps just pushed come next.
            finished(true);
            return;
        }
    }
    const bool closed = guarded([&] {
        // Asked for before the document closes, since getDocumentOrder returns null for a closed
        // one and the cleanup would be skipped.
        const std::shared_ptr<Ordering::Order> order = getDocumentOrder();
        document->setClosing();
        document->setClosed();
        if (order)
            orders_manager->cleanupOrder(order->getId());
    });
    if (closed)
        LOGGER_INFO(document_controller_class_name, "closing document finished.");
    finished(closed);
}

void DocumentController::onCloseSequenceFinished(bool result)
{
    // A save chosen in the question before closing that failed says why; the planning stays open and modified.
    if (!result && error_handler && error_handler())
        return;
    // Reached whether the closing succeeded or was canceled: the name is empty in the first case
    // and that of the open planning in the second.
    updateDocumentName();
    finalizeSequence(result);
}

// The save step, as closing uses it.

bool DocumentController::approveCloseDocument(bool cancellable)
{
    // Returns true when the closing may go on, for Save as well as for Don't save. The caller
    // tells them apart by isModified(), which Don't save clears. Cancel leaves the answer false.
    if (!document->isOpened() || !document->isModified())
        return true;
    // The exchange clears the flag as it reads it, so the sentence about the stopped save appears
    // in one question and not in those after it.
    UiCommons::MessageDialogTemplate dialogTemplate = saving_document_request_dialog_template.withCause(
        std::exchange(save_stopped_untold, false)
            ? tr("The save of the planning was stopped before it finished: your changes are not saved.")
            : QString());
    // An emptied text takes Cancel out of the message. Escape needs another button then, and Don't
    // save takes it over.
    if (!cancellable) {
        if (UiCommons::MessageDialogButtonTemplate* cancel = findButton(dialogTemplate, QMessageBox::RejectRole))
            cancel->text.clear();
        if (UiCommons::MessageDialogButtonTemplate* dontSave = findButton(dialogTemplate, QMessageBox::NoRole))
            dontSave->isEscape = true;
    }
    bool answer = false;
    if (UiCommons::MessageDialogButtonTemplate* save = findButton(dialogTemplate, QMessageBox::YesRole))
        save->onClicked = [&answer] { answer = true; };
    if (UiCommons::MessageDialogButtonTemplate* dontSave = findButton(dialogTemplate, QMessageBox::NoRole)) {
        dontSave->onClicked = [this, &answer] {
            document->setModified(false);
            answer = true;
        };
    }
    dialogTemplate.exec();
    return answer;
}

// Used by saving, closing and approving alike. The document stays locked from setSaving until the
// completion; the completion and the handlers chosen here serve all three sequences, and a retry
// repeats the whole request that contains the save.
void DocumentController::saveDocumentToFileImpl(const QString& path, const Core::FinishedFunction& finished)
{
    if (!document->isOpened())
        LOGGER_FATAL_ABORT(document_controller_class_name, "document must be opened before saving to file.");
    if (!isSavingSupported())
        LOGGER_FATAL_ABORT(document_controller_class_name, "saving is not supported but called!");
    LOGGER_INFO(document_controller_class_name, "saving document to file, path: " << path);
    // Locked for the whole step, so that nothing edits the document while the saver reads it on its thread.
    document->setSaving();
    // A new attempt makes the note about an earlier stop out of date. If this save is canceled
    // too, cancelSequence sets it again while the document is locked.
    save_stopped_untold = false;
    progress->setValue(-1);
    progress_controller->setProgressLabel(saving_planning_progress_label);
    // A save that takes longer than a moment (it waits for another program's save of the planning, or the planning
    // is large) shows the progress page, which says what it waits for and lets the user stop it; an ordinary save
    // leaves the document page in front.
    const int step = ++save_step;
    // The number tells the timer whether its save is still running. If this save takes 5 and ends
    // before the delay, its completion raises save_step to 6; the timer compares 5 with 6 and
    // leaves the page alone. Without it, a late timer would bring up the progress page after the
    // save.
    QTimer::singleShot(save_progress_delay, this, [this, step] {
        if (step == save_step)
            main_window->switchToPage(main_window->getProgressPage());
    });
    // Taken before the save so that the completion marks the order this file belongs to, even if
    // the current order is another one by then.
    const std::shared_ptr<Ordering::Order> order = getDocumentOrder();
    Model::Document* savedDocument = document;
    // Replace answers the one save that the operation issued again runs.
    const Saving::ISaver::Replacing replacing = std::exchange(replace_on_next_save, false)
                                                    ? Saving::ISaver::Replacing::Anyway
                                                    : Saving::ISaver::Replacing::WhatWasRead;
    runInBackground(
        [path, savedDocument, replacing](std::shared_ptr<Core::IProgress> workProgress) {
            auto* saver = static_cast<Saving::ISaver*>(
                Core::ObjectsPool::getInstance().findEntry(QStringLiteral("Saving::ISaver"), true).first);
            return saver->save(path, *savedDocument, std::move(workProgress), replacing);
        },
        [this](int code) {
            // The first two codes can be answered by replacing the file and share one handler. An
            // overwritten source can only be reported. Everything else may be passing and gets the
            // message with a retry.
            if (code == Saving::SavedByAnother || code == Saving::AnotherFileAtPath)
                error_handler = [this, code] { return replaceFileOnError(code); };
            else if (code == Saving::SourceOverwritten)
                error_handler = [this] { return showSourceOverwrittenOnError(); };
            else
                error_handler = [this] { return restartSaveDocumentOnError(); };
        },
        [this, order, finished](bool result) {
            // Makes a progress page timer that has not fired yet find another number, whether the
            // save succeeded or not.
            ++save_step;
            // A cancel can come too late to stop the save. It has set the flag, but the changes
            // are in the file, so the next question must not claim otherwise.
            if (result)
                save_stopped_untold = false;
            // The saver unlocks the document itself once it got that far; otherwise the step does.
            if (document->isLocked())
                document->setSaved(false);
            LOGGER_INFO(document_controller_class_name,
                        "saving document to file " << (result ? "succeeded." : "failed."));
            // The mark records that the local file differs from the proposal, which keeps Revert
            // available. The order has no signal connected here, so the actions have to be
            // refreshed by hand.
            if (result && order) {
                order->setProjectFileModified(true);
                updateActions();
            }
            finished(result);
        });
}

// Saving and reverting.

bool DocumentController::saveDocumentToFile()
{
    // Logged before the checks, so a request that is then refused counts as a use of the feature
    // too.
    UsageTrace::UsageTrace::getInstance()->logFeature(ux_feature_save_locally);
    return saveDocumentToFile(document->getPath());
}

bool DocumentController::saveDocumentToFile(QString file_path)
{
    LOGGER_INFO(document_controller_class_name, "saving document to file requested, path: " << file_path);
    if (!isSavingSupported()) {
        LOGGER_WARN(document_controller_class_name, "cannot save document, saving module is not available!");
        return false;
    }
    if (!document->isOpened()) {
        LOGGER_WARN(document_controller_class_name, "cannot save document, it is not opened.");
        return false;
    }
    if (!document->tryEdit()) {
        LOGGER_WARN(document_controller_class_name, "the document editing is not allowed.");
        return false;
    }
    if (!initializeSequence(&DocumentController::onSaveSequenceFinished, &DocumentController::cancelSequence,
                            saving_planning_progress_label)) {
        LOGGER_WARN(document_controller_class_name, "cannot save document, another operation is in progress.");
        return false;
    }
    // The path is kept by value, so a retry writes to the same file as the first attempt.
    restart_function = [this, file_path] { return saveDocumentToFile(file_path); };
    invokator->pushBack(
        [this, file_path](const Core::FinishedFunction& finished) { saveDocumentToFileImpl(file_path, finished); });
    invokator->start();
    return true;
}

void DocumentController::onSaveSequenceFinished(bool result)
{
    // As with the other completions, a handler that returns true has already replaced the
    // sequence, and nothing is left here to finalize.
    if (!result && error_handler && error_handler())
        return;
    finalizeSequence(result);
}

bool DocumentController::revertChangesInDocument()
{
    LOGGER_INFO(document_controller_class_name, "revert changes in document requested.");
    UsageTrace::UsageTrace::getInstance()->logFeature(ux_feature_revert_changes);
    if (!orders_manager->getOrder()) {
        LOGGER_WARN(document_controller_class_name, "cannot revert changes in document, current order is not set.");
        return false;
    }
    if (!document->isOpened()) {
        LOGGER_WARN(document_controller_class_name, "cannot revert changes in document, it is not opened.");
        return false;
    }
    // Having a current order is not enough: the open document must be that order's file, or the
    // revert would throw away changes of another planning.
    const std::shared_ptr<Ordering::Order> order = getDocumentOrder();
    if (!order) {
        LOGGER_WARN(document_controller_class_name,
                    "cannot revert changes in document, it is not the current order's planning.");
        return false;
    }
    if (!document->tryEdit()) {
        LOGGER_WARN(document_controller_class_name, "the document editing is not allowed.");
        return false;
    }
    // Asked before the sequence begins, so that No leaves nothing to undo. Other operations can
    // start while the question is open, and initializeSequence below catches that case.
    if (revert_changes_request_dialog_template.exec(main_window) != QMessageBox::AcceptRole) {
        LOGGER_INFO(document_controller_class_name, "revert changes canceled.");
        return false;
    }
    if (!initializeSequence(&DocumentController::onOpenSequenceFinished, &DocumentController::cancelSequence,
                            opening_planning_progress_label)) {
        LOGGER_WARN(document_controller_class_name,
                    "cannot revert changes in document, another operation is in progress.");
        return false;
    }
    // The changes are thrown away: closing must neither ask nor save.
    if (document->isModified())
        document->setModified(false);
    // The id is copied because closing cleans the order up in the orders manager, while the later
    // steps still need to name it.
    const QString orderId = order->getId();
    scheduleCloseDocument();
    invokator->pushBack([this, orderId](const Core::FinishedFunction& finished) {
        LOGGER_INFO(document_controller_class_name, "reverting order " << orderId);
        const std::shared_ptr<Ordering::Order> current = orders_manager->getOrder();
        // If the closing has left no current order, there is nothing to revert and the next step
        // retrieves the order anyway, so this counts as success.
        if (!current) {
            finished(true);
            return;
        }
        // The id has to be the one the user was asked about. Reverting some other order would
        // destroy local changes without consent, so the program is stopped instead.
        if (current->getId() != orderId)
            LOGGER_FATAL_ABORT(document_controller_class_name,
                               "current order changed since revert changes operation has started.");
        bool reverted = false;
        guarded([&] { reverted = orders_manager->revertOrder(orderId); });
        if (!reverted)
            LOGGER_WARN(document_controller_class_name, "cannot revert order.");
        finished(reverted);
    });
    invokator->pushBack([this, orderId](const Core::FinishedFunction& finished) {
        // Set only now: the changes are already gone, so a failed download should repeat the
        // opening and not ask again whether to revert.
        restart_function = [this, orderId] { return openDocumentFromCloud(orderId); };
        openDocumentFromCloudImpl(orderId, finished);
    });
    invokator->start();
    return true;
}

// Approving and uploading.

bool DocumentController::approveAndUploadDocumentToCloud()
{
    const std::shared_ptr<Ordering::Order> current = orders_manager->getOrder();
    if (!current) {
        LOGGER_WARN(document_controller_class_name,
                    "cannot approve and upload document to server, current order is not set.");
        return false;
    }
    LOGGER_INFO(document_controller_class_name,
                "approving and uploading document to server requested, order: " << current->getId());
    if (!document->isOpened()) {
        LOGGER_WARN(document_controller_class_name, "cannot approve and upload document to server, it is not opened.");
        return false;
    }
    const std::shared_ptr<Ordering::Order> order = getDocumentOrder();
    if (!order) {
        LOGGER_WARN(document_controller_class_name,
                    "cannot approve and upload document to server, it is not the current order's planning.");
        return false;
    }
    // The saver is needed only for unsaved changes; an unmodified planning can be approved without
    // the saving module.
    if (document->isModified() && !isSavingSupported()) {
        LOGGER_WARN(document_controller_class_name,
                    "cannot save document for approving, saving module is not available!");
        return false;
    }
    if (!document->tryEdit()) {
        LOGGER_WARN(document_controller_class_name, "the document editing is not allowed.");
        return false;
    }
    if (uploading_starting_request_dialog_template.exec(main_window) != QMessageBox::AcceptRole) {
        LOGGER_INFO(document_controller_class_name, "starting of approve and upload was not accepted by user.");
        return false;
    }
    if (!initializeSequence(&DocumentController::onApproveAndUploadSequenceFinished,
                            &DocumentController::cancelApproveAndUploadSequence,
                            approving_and_uploading_planning_progress_label)) {
        LOGGER_WARN(document_controller_class_name,
                    "cannot approve and upload document to server, another operation is in progress.");
        return false;
    }
    restart_function = [this] { return approveAndUploadDocumentToCloud(); };
    // A token that is still valid spares the sign-in. An expired one puts it before the save and
    // the upload, so a failed sign-in ends the approval before either has begun.
    if (authorization_controller->getAccessToken().isExpired())
        scheduleAuthorization();
    // A sign-in of another user closes the planning and changes the orders' user: the approval then ends here
    // instead of saving or uploading what is no longer open.
    if (document->isModified()) {
        const QString path = document->getPath();
        invokator->pushBack([this, path](const Core::FinishedFunction& finished) {
            if (!document->isOpened()) {
                LOGGER_WARN(document_controller_class_name,
                            "cannot save document for approving, it is not opened any more.");
                finished(false);
                return;
            }
            saveDocumentToFileImpl(path, finished);
        });
    }
    // The state is tested again when the step's turn comes, because the implementation aborts the
    // program when there is no order.
    invokator->pushBack([this](const Core::FinishedFunction& finished) {
        if (!document->isOpened() || !getDocumentOrder()) {
            LOGGER_WARN(document_controller_class_name,
                        "cannot approve and upload document to server, the document or the order was closed.");
            finished(false);
            return;
        }
        approveAndUploadDocumentToCloudImpl(finished);
    });
    // Queued last, so the planning closes only after the upload has succeeded. A failed upload
    // ends the sequence before this step, with the planning still open.
    scheduleCloseDocument();
    invokator->start();
    return true;
}

void DocumentController::approveAndUploadDocumentToCloudImpl(const Core::FinishedFunction& finished)
{
    const std::shared_ptr<Ordering::Order> order = getDocumentOrder();
    if (!order)
        LOGGER_FATAL_ABORT(document_controller_class_name, "current order must be set to approve and upload.");
    const QString orderId = order->getId();
    LOGGER_INFO(document_controller_class_name, "approving and uploading order to server, order: " << orderId);
    progress->setValue(-1);
    progress_controller->setProgressLabel(approving_and_uploading_planning_progress_label);
    main_window->switchToPage(main_window->getProgressPage());

    const bool guidePresent = isGuidePresent();
    UsageTrace::UsageTrace::getInstance()->logFeature(
        ux_feature_approve,
        std::make_pair(ux_tag_changed, guidePresent ? QStringLiteral("No") : QStringLiteral("Yes")));
    // The guide item decides both values: with it the usage tag is No and the file counts as
    // approved, without it the tag is Yes and the file does not.
    order->setProjectFileApproved(guidePresent);
    Ordering::OrderInfo orderInfo;
    // Collected before the upload starts, while the document is certain to be open.
    orderInfo.implants = implantLibraryIds(*document);

    orders_manager->approveAndUploadOrder(
        orderId, orderInfo, progress,
        [this, finished](const Ordering::Order& approved) {
            const bool handled = guarded([&] {
                LOGGER_INFO(document_controller_class_name,
                            "current order approval and uploading to server finished successfully.");
                const QString url = approved.getFinishApprovalUrl();
                // Appended behind the closing step that is already queued, so the planning is
                // closed before the user is told of the approval. The address is copied because
                // the order is passed by reference for this callback only.
                invokator->pushBack([this, url](const Core::FinishedFunction& next) {
                    UsageTrace::UsageTrace* usageTrace = UsageTrace::UsageTrace::getInstance();
                    usageTrace->endTask(usageTrace->getCurrentTask());
                    showOrderApprovedDialog(url, next);
                });
            });
            finished(handled);
        },
        [this, finished](Ordering::OrdersManager::ErrorCode code) {
            // For this error the step reports true although the upload failed, so that the
            // sequence goes on to the step pushed below. That step closes the planning and reports
            // false, which leads the completion to the handler and its message. Other errors
            // report false at once.
            const bool closeFirst = code == Ordering::OrdersManager::wrong_status_error;
            const bool handled = guarded([&] {
                LOGGER_WARN(
                    document_controller_class_name,
                    "order approval and uploading to server finished with error, code: " << static_cast<int>(code));
                if (code != Ordering::OrdersManager::canceled_by_user)
                    error_handler = [this, code] { return restartApproveAndUploadDocumentOnError(code); };
                // An order that can no longer be approved is closed before its message.
                if (closeFirst) {
                    invokator->pushFront([this](const Core::FinishedFunction& next) {
                        // The closing gets an empty completion because its result does not matter
                        // here: next(false) follows in any case and must be called once.
                        closeDocumentImpl([](bool) {}, false, true);
                        next(false);
                    });
                }
            });
            finished(handled && closeFirst);
        });
}

void DocumentController::onApproveAndUploadSequenceFinished(bool result)
{
    // The sequence can end while the user is still being asked whether to stop the upload. The
    // question has lost its point then and is rejected, which counts as not stopping.
    if (pending_dialog)
        pending_dialog->reject();
    // Comes before the handler because the planning may already be closed when the message about a
    // wrong order status appears.
    updateDocumentName();
    if (!result && error_handler && error_handler())
        return;
    finalizeSequence(result);
}

bool DocumentController::restartApproveAndUploadDocumentOnError(int code)
{
    UiCommons::MessageDialogTemplate dialogTemplate =
        Internal::getUploadingErrorDialogTemplate(static_cast<Ordering::OrdersManager::ErrorCode>(code));
    bool restarted = false;
    // Only messages with a Try again button can set the flag. For UM-3 none is found, and the
    // function returns false after the message.
    if (UiCommons::MessageDialogButtonTemplate* tryAgain = findButton(dialogTemplate, QMessageBox::ActionRole))
        tryAgain->onClicked = [this, &restarted] { restarted = restartCurrentOperation(); };
    dialogTemplate.exec(main_window);
    return restarted;
}

void DocumentController::showOrderApprovedDialog(const QString& url, const Core::FinishedFunction& finished)
{
    if (pending_dialog)
        pending_dialog->reject();
    bool accepted = false;
    // If the dialog throws, accepted stays false and no page is opened.
    guarded([&] {
        OrderApprovedDialog dialog(QCoreApplication::applicationName(), !url.isEmpty(), main_window);
        accepted = dialog.exec() == QDialog::Accepted;
    });
    if (accepted)
        guarded([&] { openFinishApprovalPage(url, main_window); });
    // Success in every case, since the order is approved by now: a dismissed dialog or a page that
    // does not open must not make the operation look failed.
    finished(true);
}

bool DocumentController::cancelApproveAndUploadSequence()
{
    UiCommons::MessageDialogTemplate dialogTemplate = uploading_interruption_request_dialog_template;
    // The dialog exists only while exec runs, so its address is caught just before it is shown and
    // cleared right after. Other functions reject it through this pointer.
    dialogTemplate.beforeExec = [this](UiCommons::MessageDialog& dialog) {
        pending_dialog = &dialog;
        return true;
    };
    // The template's own callback is kept and called from the new one, so that replacing it loses
    // nothing. Without one, the result is true.
    const UiCommons::MessageDialogTemplate::Callback ownAfterExec = dialogTemplate.afterExec;
    dialogTemplate.afterExec = [this, ownAfterExec](UiCommons::MessageDialog& dialog) {
        pending_dialog = nullptr;
        return ownAfterExec ? ownAfterExec(dialog) : true;
    };
    // The upload goes on while the question is shown; its end rejects the question.
    const QMessageBox::ButtonRole answer = dialogTemplate.exec(main_window);
    // The upload may have finished while the question was open. The sequence is then gone, and
    // cancelSequence would abort the program for want of a progress, so the invokator is tested
    // along with the answer.
    if (answer == QMessageBox::AcceptRole && invokator)
        return cancelSequence();
    return false;
}

bool DocumentController::replaceFileOnError(int code)
{
    // The two questions differ in what becomes of the file that is replaced, so the code has to
    // choose the right one; the answer is handled the same way for both.
    const UiCommons::MessageDialogTemplate& question =
        code == Saving::AnotherFileAtPath ? another_file_at_path_dialog_template : saved_by_another_dialog_template;
    UiCommons::MessageDialogTemplate dialogTemplate =
        question.withCause(progress ? progress->getErrorMessage() : QString());
    bool restarted = false;
    if (UiCommons::MessageDialogButtonTemplate* replace = findButton(dialogTemplate, QMessageBox::AcceptRole)) {
        replace->onClicked = [this, &restarted] {
            LOGGER_INFO(document_controller_class_name, "the file at the planning's path will be replaced.");
            // Set before the restart, whose save takes it up. The restart may be a save, a closing
            // or an approval, since all three save through saveDocumentToFileImpl.
            replace_on_next_save = true;
            restarted = restartCurrentOperation();
        };
    }
    dialogTemplate.exec(main_window);
    return restarted;
}

bool DocumentController::showSourceOverwrittenOnError()
{
    // Returns false after the message, so the sequence ends as failed. After a closing or an
    // approval this means that the planning stays open and modified.
    source_overwritten_dialog_template.withCause(progress ? progress->getErrorMessage() : QString()).exec(main_window);
    return false;
}

bool DocumentController::restartSaveDocumentOnError()
{
    UiCommons::MessageDialogTemplate dialogTemplate =
        saving_error_dialog_template.withCause(progress ? progress->getErrorMessage() : QString());
    bool restarted = false;
    // Try again repeats the request that needed the save. For a closing, save_on_next_close is
    // still set, so the user is not asked again whether to save.
    if (UiCommons::MessageDialogButtonTemplate* tryAgain = findButton(dialogTemplate, QMessageBox::ActionRole))
        tryAgain->onClicked = [this, &restarted] { restarted = restartCurrentOperation(); };
    dialogTemplate.exec(main_window);
    return restarted;
}

} // namespace ShellUi
