#pragma once

#include "ShellUiExport.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QSessionManager;
class QWidget;

namespace Accounts {
class AuthorizationController;
}

namespace Model {
class Document;
}

namespace Ordering {
class OrdersManager;
}

namespace ShellUi {

namespace Internal {
class CommitDataManager;
}

class DocumentController;
class DocumentUiController;
class MainWindow;
class TranslationsController;

// The shell's controller of the running flavour, published by the shell module under "ShellUi::MainController"
// and recreated at each restart. It joins the main window to the services of the other modules, owns the
// document controller and, while a planning is open, the document UI controller.
//
// Every request to open something (a link or file from the operating system, the arguments of a second instance,
// a dropped file, the open-archive dialog, the recent order) becomes an argument list with which the flavour is
// reloaded; only the order and document options found when flavour loading completes open a planning in the
// running flavour. A relative document name means the file in the folder where it was typed: a second instance's
// is placed in that instance's folder before the reload. It chooses the main window's page and the start page's mode
// from the sign-in state, the updater and the document's events.
//
// Reload, quit and restart share one exit sequence: a running document operation is cancelled (or awaited) and
// the planning closed, with the user's questions, before the exit step runs; a refused or failed close cancels
// the exit. After a cancelled operation the close question is asked over the document page, and says so when a save
// was stopped. While exiting, every open request, reload and quit is dropped.
//
// Built only in the process that is the single-instance master (anything else is a broken invariant: fatal log
// and abort). Threads: GUI thread; processIncomingArguments may be called from any thread.
class SHELLUI_EXPORT MainController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject* document_controller READ getDocumentControllerProperty)
    Q_PROPERTY(QObject* document_ui_controller READ getDocumentUiControllerProperty)

public:
    explicit MainController(QObject* parent = nullptr);
    // Closes the document at once, without questions, and detaches the window from the other modules' services.
    ~MainController() override;

    DocumentController* getDocumentController() const;
    // Created on demand while the document is open; null when none is.
    DocumentUiController* getDocumentUiController();

    // A command line (without the program path) from any source; its link is resolved and the flavour reloaded
    // with it, later, on the GUI thread.
    Q_INVOKABLE void processIncomingArguments(QStringList new_arguments);

    QObject* getDocumentControllerProperty() const;
    QObject* getDocumentUiControllerProperty();

public slots:
    void onFlavourLoadingCompleted();
    void onUrlOpenEvent();
    void onFileOpenEvent();
    void onSingleInstanceMessage();
    void onFileDragged(const QString& fileName, bool& accepted);
    void onFileDropped(const QString& fileName);
    void onOpenArchive();
    void onOpenRecentOrder();

    void scheduleOpenUrl(const QString& url);
    void scheduleOpenArchive(const QString& filePath);
    void scheduleOpenRecentOrder();

    void reloadFlavour(const QStringList& arguments);
    void quitApplication();
    // Quits and starts the program again with the flavour loader's arguments.
    void restartApplication();
    void closeDocumentImmediately();

    // The desktop logs out or shuts down.
    void onCommitData(QSessionManager& manager);
    void onCommitData(Internal::CommitDataManager& manager);

    void onOpenMyVantorelLink();
    void onOpenForgotPasswordLink();
    void onHelpGuide();
    void onHelpSupport();
    void onHelpAbout();

    void updateStartPageUi();
    void updateMainToolbarUi(QWidget* page);
    void onPageChanging(QWidget* page);
    void onAuthorizationRequested();
    void onAuthorizationAccepted();
    void onAuthorizationRejected();
    void onAuthorizationChanged();
    void onDocumentOperationFinished(bool success);
    void onDocumentOpening();
    void onDocumentOpened();
    void onDocumentClosing();
    void onDocumentClosed();

protected:
    // The exit sequence; starting it twice or without a step, and finishing it without one, are broken
    // invariants (fatal log and abort).
    void startExiting(std::function<void()> step);
    void finishExiting();
    void cancelExiting();
    void onDocumentOperationCanceledDuringExiting(bool success);
    void onDocumentOperationFinishedDuringExiting(bool success);
    void reloadFlavourImmediately();
    void quitApplicationImmediately();

private:
    bool isExiting() const;
    void raiseMainWindow();
    // Tells the user that the order to open was refused, from the event loop, then runs next (may be empty).
    void showOrderRefused(std::function<void()> next);
    void showStartPage();

    // The operation to run once the document is closed; set while the controller exits.
    std::function<void()> exit_step;
    QStringList pending_arguments;
    MainWindow* main_window;
    Model::Document* document;
    Accounts::AuthorizationController* authorization_controller;
    Ordering::OrdersManager* orders_manager;
    bool restart_requested = false;
    bool reload_scheduled = false;
    // Whether the operation awaited by the exit sequence ended while its cancel request was still being asked.
    bool awaited_operation_ended = false;
    std::unique_ptr<DocumentController> document_controller;
    std::unique_ptr<DocumentUiController> document_ui_controller;
    bool building_document_ui_controller = false;
    std::unique_ptr<TranslationsController> translations_controller;
};

} // namespace ShellUi
