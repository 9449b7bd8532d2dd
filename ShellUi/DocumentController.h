#pragma once

#include "ShellUiExport.h"

#include "Core/FinishedFunction.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>

#include <chrono>
#include <functional>
#include <memory>

class QDialog;

namespace Accounts {
class AuthorizationController;
}

namespace Core {
class IProgress;
class Progress;
class SequentialInvokator;
} // namespace Core

namespace Model {
class Document;
}

namespace Ordering {
class Order;
class OrdersManager;
} // namespace Ordering

namespace Updater {
class UpdateController;
}

namespace ShellUi {

class MainWindow;
class ProgressWidgetController;

// Drives the life of the open planning: opening it from the approval service or from a project file, closing it
// (asking whether to save a modified one), closing one found invalid, and signing the user out. Each user
// operation runs as one sequence of asynchronous steps; only one sequence runs at a time, and a second request is
// refused with a warning and false. Long steps show the main window's progress page and may be cancelled there.
// A sequence ends with operationFinished(result), except when a failure's "Try again" re-issued the operation.
//
// The services it needs (document, main window, authorization controller, orders manager, update controller)
// must be in the objects pool when it is built; the main controller owns the one instance.
//
// Threads: GUI thread. Loading and saving run on one background thread per step; their results come back to the
// GUI thread.
class SHELLUI_EXPORT DocumentController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool is_operating READ isOperating)
    Q_PROPERTY(bool is_cancel_supported READ isCancelSupported)
    Q_PROPERTY(bool is_saving_supported READ isSavingSupported)

public:
    using WorkerFunction = std::function<bool(std::shared_ptr<Core::IProgress>)>;
    using ErrorProviderFunction = std::function<void(int)>;
    using LoaderFunction =
        std::function<bool(const QString& path, Model::Document& document, std::shared_ptr<Core::IProgress>)>;

    DocumentController();
    // Waits for a running sequence to end after cancelling it.
    ~DocumentController() override;

    Q_INVOKABLE bool openDocumentFromCloud(QString order_id);
    Q_INVOKABLE bool openDocumentFromFile(QString file_path);
    Q_INVOKABLE bool closeDocument();
    // Drops the planning's changes, tells the user that it holds invalid data and closes it; while a sequence
    // runs, waits for its end (several such requests close once).
    Q_INVOKABLE void closeInvalidDocument();
    Q_INVOKABLE bool cancelCurrentOperation();
    // Asks first (WM-2), then closes the planning, puts the order's working copy back to the service's version
    // and opens it again.
    Q_INVOKABLE bool revertChangesInDocument();
    // Asks first (UM-8), signs in again when the token has expired, saves a modified planning, uploads the changes
    // with the approval (or the refusal, without a guide), closes the planning and shows the order-approved dialog.
    Q_INVOKABLE bool approveAndUploadDocumentToCloud();

    // Re-issues the running operation from the event loop and abandons the running sequence without a signal.
    bool restartCurrentOperation();

    bool isOperating() const;
    bool isCancelSupported() const;
    // A saver is published under "Saving::ISaver".
    bool isSavingSupported() const;
    // The document holds an object of the exact guide class.
    bool isGuidePresent() const;

    void updateActions();
    void updateDocumentName();

    // The loader of the open-file step; Loading::load unless a test replaces it.
    void setLoader(LoaderFunction loader);

public slots:
    void unauthorize();
    // Saves to the document's own path; records the usage feature.
    bool saveDocumentToFile();
    bool saveDocumentToFile(QString file_path);

signals:
    void operationFinished(bool result);

protected:
    using FinishedMember = void (DocumentController::*)(bool);
    using CancelMember = bool (DocumentController::*)();

    bool initializeSequence(FinishedMember finished, CancelMember cancel, const QString& progressLabel);
    void finalizeSequence(bool result);
    void resetSequence();
    bool cancelSequence();
    void runInBackground(const WorkerFunction& worker, const ErrorProviderFunction& errorProvider,
                         const Core::FinishedFunction& finished);

    // Steps: each calls its finished function exactly once.
    void authorizeImpl(const Core::FinishedFunction& finished);
    void checkForUpdatesImpl(const Core::FinishedFunction& finished);
    void synchronizeOrdersImpl(const Core::FinishedFunction& finished);
    void openDocumentFromCloudImpl(const QString& orderId, const Core::FinishedFunction& finished);
    void openDocumentFromFileImpl(const QString& path, const QString& orderId, const Core::FinishedFunction& finished);
    void closeDocumentImpl(const Core::FinishedFunction& finished, bool force, bool cancellable);
    void saveDocumentToFileImpl(const QString& path, const Core::FinishedFunction& finished);
    void approveAndUploadDocumentToCloudImpl(const Core::FinishedFunction& finished);
    void showOrderApprovedDialog(const QString& url, const Core::FinishedFunction& finished);

    void scheduleAuthorization();
    void scheduleOpenDocumentFromFile(const QString& path, const QString& orderId);
    void scheduleCloseDocument();
    void scheduleUnauthorization();

    void onOpenSequenceFinished(bool result);
    void onCloseSequenceFinished(bool result);
    void onSaveSequenceFinished(bool result);
    void onApproveAndUploadSequenceFinished(bool result);

    // Asks UM-4; cancels the approval when the user agrees while it still runs.
    bool cancelApproveAndUploadSequence();

    bool restartAuthorizationOnError();
    bool restartDownloadDocumentOnError(int code);
    bool restartOpenDocumentOnError(int code);
    bool restartSaveDocumentOnError();
    // Asks WM-4 after someone else saved the planning since it was read (Saving::SavedByAnother), WM-5 when another
    // file took its place (Saving::AnotherFileAtPath): Replace issues the operation again with its save replacing
    // the file anyway.
    bool replaceFileOnError(int code);
    // Shows WM-6: the file was overwritten in place and no save can succeed; the operation ends.
    bool showSourceOverwrittenOnError();
    bool restartApproveAndUploadDocumentOnError(int code);

    // Whether to go on closing a modified document; shows the save question.
    bool approveCloseDocument(bool cancellable);

    Model::Document* document;
    MainWindow* main_window;
    Accounts::AuthorizationController* authorization_controller;
    Ordering::OrdersManager* orders_manager;
    Updater::UpdateController* update_controller;
    std::unique_ptr<Core::SequentialInvokator> invokator;
    std::function<bool()> restart_function;
    std::function<bool()> cancel_function;
    std::function<bool()> error_handler;
    // Answers that hold for the operation issued again after a failure (Replace, Try again), so that it does not ask
    // them again; both are cleared when a sequence ends. Replace to WM-4 or WM-5: its next save replaces the file
    // anyway.
    bool replace_on_next_save = false;
    // Save to the close question: its close steps save the modified planning without asking.
    bool save_on_next_close = false;
    // Counts the save steps begun and ended: the progress page comes up only while the step that asked for it runs.
    int save_step = 0;
    // A save step stopped by a cancel request (the exit sequence's), not by the user on the progress page: the next
    // close question says that the planning was not saved.
    bool save_stopped_untold = false;
    // How long a save runs before the progress page shows it.
    std::chrono::milliseconds save_progress_delay{500};
    QDialog* pending_dialog = nullptr;
    std::shared_ptr<Core::Progress> progress;
    std::unique_ptr<ProgressWidgetController> progress_controller;

private:
    // The current order when the open planning is that order's project file, else null: the orders manager keeps
    // its order after the order's planning closed and takes the user's recent order at a sign-in, whatever is open.
    std::shared_ptr<Ordering::Order> getDocumentOrder() const;
    void onDocumentClosing();

    LoaderFunction loader;
    // The thread of the running background step, waited for at destruction.
    QPointer<QThread> background_thread;
};

} // namespace ShellUi
