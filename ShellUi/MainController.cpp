/*
 * Turns requests to open, reload, restart or quit into one controlled sequence, and keeps the main
 * window's pages in step with the document and the sign-in. Links, dropped files, messages of
 * other instances and the recent order all become argument lists for reloadFlavour; after the
 * reload, onFlavourLoadingCompleted reads the options and opens what they name. Leaving runs
 * through startExiting, which first ends a running operation and closes the document. While
 * exit_step is set, isExiting holds and other handlers stand back; cancelExiting clears it
 * together with the pending arguments and the restart flag.
 */
#include "ShellUi/MainController.h"

#include "ShellUi/AboutDialog.h"
#include "ShellUi/DocumentController.h"
#include "ShellUi/DocumentUiController.h"
#include "ShellUi/MainWindow.h"
#include "ShellUi/Settings.h"
#include "ShellUi/ShellUiModule.h"
#include "ShellUi/TranslationsController.h"
#include "ShellUi/TranslationsMenu.h"
#include "ShellUi/internal/ExitSeams.h"
#include "ShellUi/internal/Links.h"
#include "ShellUi/internal/Pages.h"

#include "Accounts/AccountWidget.h"
#include "Accounts/AccountsModule.h"
#include "Accounts/AuthenticationController.h"
#include "Accounts/AuthorizationController.h"
#include "Accounts/AuthorizationWidget.h"
#include "Ordering/FileExtensions.h"
#include "Ordering/Order.h"
#include "Ordering/OrdersManager.h"
#include "UiCommons/MessageDialogTemplate.h"
#include "UsageTrace/UsageTrace.h"
#include "UsageTrace/UxLogMessageCallback.h"
#include "Utilities/FileNames.h"

#include "Core/CommandLineParser.h"
#include "Core/FlavourLoader.h"
#include "Core/Initializer.h"
#include "Core/Invokator.h"
#include "Core/ObjectsPool.h"
#include "Core/OpenEventHandler.h"
#include "Core/PathProvider.h"
#include "Core/ProcessArguments.h"
#include "Core/SingleInstanceController.h"
#include "Core/TaskManager.h"
#include "Core/Translations.h"
#include "Logger/Log.h"
#include "Model/Document.h"
#include "Network/Configuration.h"
#include "Network/NetworkModule.h"
#include "Updater/UpdateController.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMap>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSessionManager>
#include <QUrlQuery>
#include <QWindow>

#include <map>
#include <utility>

namespace ShellUi::Internal {

// The descriptor serves both directions: the parser looks the option up by it, and optionToken
// takes from it the name written into argument lists for a reload.
const std::shared_ptr<const Core::CommandLineOptionDescriptor> order_id_option_descriptor =
    Core::CommandLineParser::declareOption(
        Core::getInitializer<ShellUiModule>(), {QStringLiteral("o"), QStringLiteral("order")},
        {QStringLiteral("ORDERID"), QString()},
        {QStringLiteral("Set order to open."), QStringLiteral("Format: --order <ORDERID>")}, true);
const std::shared_ptr<const Core::CommandLineOptionDescriptor> document_file_option_descriptor =
    Core::CommandLineParser::declareOption(
        Core::getInitializer<ShellUiModule>(), {QStringLiteral("d"), QStringLiteral("document")},
        {QStringLiteral("FILENAME"), QString()},
        {QStringLiteral("Set document file to open."), QStringLiteral("Format: --document <FILENAME>")}, true);
// A link is not opened directly: resolveVantorelLinkArgument replaces this option by the order,
// user, flavour and server options that the link stands for.
const std::shared_ptr<const Core::CommandLineOptionDescriptor> link_option_descriptor =
    Core::CommandLineParser::declareOption(
        Core::getInitializer<ShellUiModule>(), {QStringLiteral("l"), QStringLiteral("link")},
        {QStringLiteral("URL"), QString()},
        {QStringLiteral("Set \"myvantorel://\" protocol handler link."), QStringLiteral("Format: --link <URL>")}, true);

} // namespace ShellUi::Internal

namespace {

using ShellUi::Internal::document_file_option_descriptor;
using ShellUi::Internal::link_option_descriptor;
using ShellUi::Internal::optionToken;
using ShellUi::Internal::order_id_option_descriptor;

const char* const main_controller_class_name = "MainController";

const QString ux_feature_open_from_myvantorel = QStringLiteral("Open a planning from myVANTOREL");
const QString ux_feature_open_locally = QStringLiteral("Open a planning from local storage");

const QString open_archive_dialog_title = QObject::tr("Open Archived Planning");
// The %1 is filled with the archive extension when the open dialog is built.
const QString open_archive_files_filter = QObject::tr("VANTOREL files (*.%1)");

// These keys must stay in lower case: processVantorelLink lowers an item's key before looking it
// up, so a constant with a capital letter would not be found.
const QString username_url_key = QStringLiteral("username");
const QString readonly_url_key = QStringLiteral("isreadonly");
const QString demo_url_key = QStringLiteral("isdemo");
const QString sampleviewer_url_key = QStringLiteral("isdemoreadonly");
const QString url_provider_url_key = QStringLiteral("urlprovider");
const QString environment_url_key = QStringLiteral("environment");

// The approval task is compared by this constant in onDocumentClosing, which leaves it running
// while it ends the other tasks.
const QString ux_task_approve_planning = QStringLiteral("Approve planning");
const QString ux_task_view_planning = QStringLiteral("View read-only planning");
const QString ux_task_view_demo_planning = QStringLiteral("View demo planning");
const QString ux_task_view_archive = QStringLiteral("View archive");
// Keyed by the flavour name that the loader reports. Both sample flavours share the demo task.
const QMap<QString, QString> ux_tasks_by_flavour = {
    {QStringLiteral("Editor"), ux_task_approve_planning},
    {QStringLiteral("Viewer"), ux_task_view_planning},
    {QStringLiteral("SampleViewer"), ux_task_view_demo_planning},
    {QStringLiteral("SampleEditor"), ux_task_view_demo_planning},
    {QStringLiteral("ArchiveBrowser"), ux_task_view_archive},
};

// Throughout this code, results of find with true are used without a check, while results of find
// with false are tested for null first. Keep to that when adding a lookup.
Core::ObjectsPool& pool()
{
    return Core::ObjectsPool::getInstance();
}

// A relative file name means the file in the folder where it was typed; named in full, so that the log says which
// file was meant. Without an absolute folder, empty.
QString fileNameIn(const QString& folder, const QString& name)
{
    // Empty and absolute names pass unchanged. With folder /data/a, the name p.dat becomes
    // /data/a/p.dat; with an empty or relative folder the result is empty, which callers take as
    // "cannot be placed".
    if (name.isEmpty() || QDir::isAbsolutePath(name))
        return name;
    return QDir::isAbsolutePath(folder) ? QDir(folder).absoluteFilePath(name) : QString();
}

// Another instance's arguments with their document's name placed in that instance's folder: this process's own
// folder may hold another planning of that name. A relative name whose folder is unknown is dropped, with a warning.
QStringList withDocumentIn(const QString& folder, QStringList arguments)
{
    // The option carries positions as well as its value: first and end delimit the half-open range
    // of arguments it occupies, which the edits below rely on.
    const Core::CommandLineOption file =
        Core::CommandLineParser(arguments, true).getOption(document_file_option_descriptor);
    // With fewer than two arguments in the range there is no separate value at first + 1 to
    // replace, so the list is returned as it came.
    if (!file.given || file.end - file.first < 2)
        return arguments;
    const QString placed = fileNameIn(folder, file.value);
    if (placed.isEmpty() && !file.value.isEmpty()) {
        LOGGER_WARN(main_controller_class_name,
                    "the document named by another instance is dropped: that instance's folder is unknown.");
        // The whole range goes, option name included; a name left without its value would take the
        // next argument for it.
        arguments.erase(arguments.begin() + file.first, arguments.begin() + file.end);
        return arguments;
    }
    arguments[file.first + 1] = placed;
    return arguments;
}

// A function-local static exists from its first use, whatever the initialization order. It is
// returned by reference so that setProcessLauncher can replace it; while it is empty, the ordinary
// process start is used.
ShellUi::Internal::ProcessLauncher& processLauncher()
{
    static ShellUi::Internal::ProcessLauncher launcher;
    return launcher;
}

// Works like processLauncher: an empty hook means that QCoreApplication::quit is called.
ShellUi::Internal::QuitHook& quitHook()
{
    static ShellUi::Internal::QuitHook hook;
    return hook;
}

// The desktop's manager behind the controller's view of it.
class SessionManagerAdapter : public ShellUi::Internal::CommitDataManager
{
public:
    explicit SessionManagerAdapter(QSessionManager& manager) : m_manager(manager) {}
    bool allowsInteraction() override { return m_manager.allowsInteraction(); }
    void cancel() override { m_manager.cancel(); }
    void release() override { m_manager.release(); }

private:
    // Held by reference, so the adapter must not outlive the manager; onCommitData keeps it on the
    // stack for the length of one call.
    QSessionManager& m_manager;
};

// The last segment of the URL's path as it stands, decoded only then: an escaped separator in it stays part of it.
QString lastPathSegment(const QUrl& url)
{
    // In the encoded path /x/a%2Fb the last real separator is the one before a, so the result is
    // "a/b", which isAcceptableOrderId then refuses. Taking the decoded path instead would yield
    // the harmless-looking "b". Without a separator lastIndexOf gives -1, and mid(0) takes the
    // whole path.
    const QString path = url.path(QUrl::FullyEncoded);
    return QUrl::fromPercentEncoding(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1).toLatin1());
}

// The empty list is the sign of refusal for the callers; an accepted link yields at least the
// order option and its id.
QStringList refusedLink()
{
    LOGGER_WARN(main_controller_class_name, "link refused: it names no acceptable order.");
    return {};
}

// The lambda fills and declares the template during static initialization, so the object can be
// const; showOrderRefused executes it later.
const UiCommons::MessageDialogTemplate order_refused_dialog_template = [] {
    UiCommons::MessageDialogTemplate dialogTemplate;
    dialogTemplate.id = QStringLiteral("LM-1");
    dialogTemplate.icon = QMessageBox::Information;
    dialogTemplate.text =
        QObject::tr("VANTOREL Editor cannot open the planning. The link or the command line does not name a valid "
                    "order.<br><br>Please open the planning again from <a href='%1'>myVANTOREL</a>.")
            .arg(QStringLiteral("{-MYVANTORELCOMURL-}"));
    dialogTemplate.buttons = {
        UiCommons::MessageDialogButtonTemplate{QObject::tr("Ok"), QMessageBox::AcceptRole, true, true, {}}};
    dialogTemplate.afterExec = UsageTrace::uxLogMessageCallback;
    return UiCommons::declareMessageDialog(Core::getInitializer<ShellUiModule>(), std::move(dialogTemplate));
}();

// The servers a link may select are those the settings allow by name; anything else is dropped.
bool isAllowedServiceValue(const QString& key, const QString& value)
{
    // Without a configuration there is no list to check against, so the value is refused rather
    // than let through.
    const auto* configuration = pool().find<Network::Configuration>(false);
    if (configuration) {
        if (key == url_provider_url_key && configuration->isAllowedUrlProvider(value))
            return true;
        if (key == environment_url_key && configuration->isAllowedEnvironment(value))
            return true;
    }
    LOGGER_WARN(main_controller_class_name, "link item '" << key << "' dropped: its value is not allowed.");
    return false;
}

} // namespace

namespace ShellUi::Internal {

// Passing an empty launcher brings back the ordinary process start, because
// quitApplicationImmediately tests it before each use.
void setProcessLauncher(ProcessLauncher launcher)
{
    processLauncher() = std::move(launcher);
}

// The hook stands in for the call that ends the event loop; the steps before and after it in
// quitApplicationImmediately still run.
void setQuitHook(QuitHook hook)
{
    quitHook() = std::move(hook);
}

// value(0) yields an empty string instead of failing when the descriptor has no names.
QString optionToken(const std::shared_ptr<const Core::CommandLineOptionDescriptor>& descriptor)
{
    return descriptor->getNames().value(0);
}

// Checked for ids from links and from the command line alike, before an order is opened from the
// cloud.
bool isAcceptableOrderId(const QString& orderId)
{
    if (orderId.isEmpty())
        return false;
    // The two dots are refused anywhere in the id, so "a..b" fails as well as "../b".
    if (orderId.contains(QStringLiteral("..")) || orderId.contains(QLatin1Char('\\')) ||
        orderId.contains(QLatin1Char('/')))
        return false;
    // A leading dash is refused because the id becomes an argument of its own, where it could read
    // as another option.
    return Utilities::FileNames::isSafeComponent(orderId) && !orderId.startsWith(QLatin1Char('-'));
}

QStringList processVantorelLink(const QString& linkText)
{
    // Decoding the whole text first turns an escaped separator of the last segment into a real one, after which
    // a harmless-looking segment would remain: the segment is judged as the text has it too.
    if (!isAcceptableOrderId(lastPathSegment(QUrl(linkText, QUrl::TolerantMode))))
        return refusedLink();
    // Both checks are needed: the one above judges the segment as written, the overload called
    // here judges it after decoding. An id that changes under a second decoding must therefore
    // pass in both forms.
    const QString decoded = QUrl::fromPercentEncoding(linkText.toLatin1());
    return processVantorelLink(QUrl(decoded, QUrl::TolerantMode));
}

// For a path ending in /77 with the query username=ann&isdemo=1&isreadonly=1, the result is the
// order token, 77, the username token, ann, the flavour token and SampleViewer.
QStringList processVantorelLink(const QUrl& url)
{
    const QString orderId = lastPathSegment(url);
    if (!isAcceptableOrderId(orderId))
        return refusedLink();
    // Logged after the id has passed, so refused links do not count as use of the feature.
    UsageTrace::UsageTrace::getInstance()->logFeature(ux_feature_open_from_myvantorel);

    const QString flavourToken = optionToken(Core::flavour_option_descriptor);
    // Key to (option token, fixed value); an empty fixed value takes the item's own value.
    const std::map<QString, std::pair<QString, QString>> translations = {
        {username_url_key, {optionToken(Accounts::username_option_descriptor), QString()}},
        {readonly_url_key, {flavourToken, QStringLiteral("Viewer")}},
        {demo_url_key, {flavourToken, QStringLiteral("SampleEditor")}},
        {sampleviewer_url_key, {flavourToken, QStringLiteral("SampleViewer")}},
        {url_provider_url_key, {optionToken(Network::url_provider_option_descriptor), QString()}},
        {environment_url_key, {optionToken(Network::environment_option_descriptor), QString()}},
    };

    // The order comes first, so an accepted link gives a non-empty list even without a query.
    QStringList result = {optionToken(order_id_option_descriptor), orderId};
    bool demo = false;
    bool readOnly = false;
    for (const QPair<QString, QString>& item : QUrlQuery(url.query()).queryItems()) {
        // The demo and read-only items are just noted here, since their combination decides the
        // flavour after the loop. Their presence counts; the value is not read.
        if (item.first.compare(demo_url_key, Qt::CaseInsensitive) == 0) {
            demo = true;
            continue;
        }
        if (item.first.compare(readonly_url_key, Qt::CaseInsensitive) == 0) {
            readOnly = true;
            continue;
        }
        const QString key = item.first.toLower();
        const auto found = translations.find(key);
        // Unknown items are skipped without refusing the link, so a link may carry more than this
        // program understands.
        if (found == translations.end())
            continue;
        // A server value that is not allowed loses its item, not the whole link: the order is
        // still opened, with no option for that server in the result.
        if ((key == url_provider_url_key || key == environment_url_key) && !isAllowedServiceValue(key, item.second))
            continue;
        // For username the fixed value is empty, so the item's own value is taken; isdemoreadonly
        // has a fixed flavour, and whatever value it carries is ignored.
        result << found->second.first << (found->second.second.isEmpty() ? item.second : found->second.second);
    }

    QString flavourKey;
    // Both flags together mean SampleViewer, so this case must be tested before the single ones;
    // otherwise a read-only demo would open as SampleEditor.
    if (demo && readOnly)
        flavourKey = sampleviewer_url_key;
    else if (demo)
        flavourKey = demo_url_key;
    else if (readOnly)
        flavourKey = readonly_url_key;
    // An empty key means that neither flag was seen, and the result gets no flavour from them.
    if (!flavourKey.isEmpty()) {
        const auto& flavour = translations.at(flavourKey);
        result << flavour.first << flavour.second;
    }
    return result;
}

// Changes the caller's list: the link option is cut out and its value returned. An empty result
// can mean either no link or a link without a value, so a caller that must tell them apart has to
// test beforehand.
QString extractVantorelLinkArgument(QStringList& arguments)
{
    const Core::CommandLineParser parser(arguments, true);
    const Core::CommandLineOption option = parser.getOption(link_option_descriptor);
    if (!option.given)
        return QString();
    arguments.erase(arguments.begin() + option.first, arguments.begin() + option.end);
    return option.value;
}

// Returns the arguments with the link translated. When refused is set, the result holds the
// remaining arguments without the link, so the caller can still reload with them after telling the
// user.
QStringList resolveVantorelLinkArgument(QStringList arguments, bool& refused)
{
    refused = false;
    // Tested before extraction, so that a missing link leaves the arguments alone while a link
    // option with an empty value counts as refused.
    if (!Core::CommandLineParser(arguments, true).getOption(link_option_descriptor).given)
        return arguments;
    const QString linkText = extractVantorelLinkArgument(arguments);
    const QStringList linkArguments = linkText.isEmpty() ? refusedLink() : processVantorelLink(linkText);
    if (linkArguments.isEmpty()) {
        refused = true;
        return arguments;
    }
    // The link's options are appended below. An option left at the end without a value would
    // swallow the first of them, the order token, as its value, and the order would be lost.
    const int trailing = Core::CommandLineParser(arguments, true).findTrailingOptionWithoutValue();
    if (trailing >= 0) {
        // The index is still valid here because nothing has changed the list since it was
        // searched; the message must come before the removal.
        LOGGER_WARN(main_controller_class_name,
                    "option " << arguments[trailing] << " at the end of the arguments has no value; dropped.");
        arguments.removeAt(trailing);
    }
    return arguments + linkArguments;
}

} // namespace ShellUi::Internal

namespace ShellUi {

// The window, document, authorization controller and orders manager are looked up once and kept as
// plain pointers, so they have to be in the pool before this object and outlive it.
MainController::MainController(QObject* parent)
    : QObject(parent), main_window(pool().find<MainWindow>(true)), document(pool().find<Model::Document>(true)),
      authorization_controller(pool().find<Accounts::AuthorizationController>(true)),
      orders_manager(pool().find<Ordering::OrdersManager>(true))
{
    translations_controller =
        std::make_unique<TranslationsController>(new TranslationsMenu(main_window->getAccountWidget()));

    connect(main_window, &MainWindow::pageChanging, this, &MainController::onPageChanging);
    connect(main_window, &MainWindow::fileDragged, this, &MainController::onFileDragged);
    connect(main_window, &MainWindow::fileDropped, this, &MainController::onFileDropped);
    connect(main_window->getExitAction(), &QAction::triggered, this, &MainController::quitApplication);
    connect(main_window->getOpenRecentButton(), &QPushButton::clicked, this, &MainController::onOpenRecentOrder);
    connect(main_window->getOpenArchiveButton(), &QPushButton::clicked, this, &MainController::onOpenArchive);
    connect(main_window->getOpenMyVantorelButton(), &QPushButton::clicked, this, &MainController::onOpenMyVantorelLink);
    connect(main_window->getAuthorizationWidget(), &Accounts::AuthorizationWidget::forgotPasswordClicked, this,
            &MainController::onOpenForgotPasswordLink);
    connect(main_window->getHelpGuideAction(), &QAction::triggered, this, &MainController::onHelpGuide);
    connect(main_window->getHelpSupportAction(), &QAction::triggered, this, &MainController::onHelpSupport);
    connect(main_window->getHelpAboutAction(), &QAction::triggered, this, &MainController::onHelpAbout);
    connect(document, &Model::Document::opened, this, &MainController::onDocumentOpened);
    connect(document, &Model::Document::closing, this, &MainController::onDocumentClosing);
    connect(document, &Model::Document::closed, this, &MainController::onDocumentClosed);
    // The document's lock while it is saved does not block the window: the save shows the progress page, whose Cancel
    // must answer (a save may wait long for another program's), and every edit checks the lock itself.
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // The connection is direct because the session manager waits for an answer that must be
        // given before the signal returns. The lambda also selects the overload, since
        // onCommitData exists for two manager types.
        connect(
            application, &QGuiApplication::commitDataRequest, this,
            [this](QSessionManager& manager) { onCommitData(manager); }, Qt::DirectConnection);
    }
    // Queued, so the emission from the translations object has ended before the restart begins.
    connect(&Core::Translations::getInstance(), &Core::Translations::translationChanged, this,
            &MainController::restartApplication, Qt::QueuedConnection);
    connect(document, &Model::Document::opening, this, &MainController::onDocumentOpening);

    auto* singleInstance = pool().find<Core::SingleInstanceController>(true);
    // Messages from other instances arrive at the master, so a controller in a second process
    // would be working beside the real one; that state is treated as a broken invariant.
    if (!singleInstance->isMasterProcess())
        LOGGER_FATAL_ABORT(main_controller_class_name, "the process is not a single instance master!");

    connect(singleInstance, &Core::SingleInstanceController::messageReceived, this,
            &MainController::onSingleInstanceMessage);
    auto* openEvents = pool().find<Core::OpenEventHandler>(true);
    connect(openEvents, &Core::OpenEventHandler::urlChanged, this, &MainController::onUrlOpenEvent);
    connect(openEvents, &Core::OpenEventHandler::fileNameChanged, this, &MainController::onFileOpenEvent);
    connect(pool().find<Core::FlavourLoader>(true), &Core::FlavourLoader::loadingCompleted, this,
            &MainController::onFlavourLoadingCompleted);

    pool().find<Accounts::AuthenticationController>(true)->setDefaultParentWidget(main_window);

    connect(authorization_controller, &Accounts::AuthorizationController::stateChanged, this,
            &MainController::onAuthorizationChanged);
    authorization_controller->setAccountWidget(main_window->getAccountWidget());
    authorization_controller->setAuthorizationWidget(main_window->getAuthorizationWidget());
    // The callbacks capture this and are not Qt connections, so destroying the controller does not
    // remove them; the destructor calls resetUi for that. Their order is requested, accepted,
    // rejected.
    authorization_controller->setUiCallbacks({[this] { onAuthorizationRequested(); },
                                              [this] { onAuthorizationAccepted(); },
                                              [this] { onAuthorizationRejected(); }});

    auto* updater = pool().find<Updater::UpdateController>(true);
    updater->setUpdateWidget(main_window->getUpdateWidget());
    // Leaving the update goes back to the page shown before it, whichever that was. These
    // callbacks too are given back with resetUi in the destructor.
    updater->setUiCallbacks([this] { main_window->switchToPage(main_window->getUpdatePage()); },
                            [this] { main_window->switchToPreviousPage(); });
    connect(updater, &Updater::UpdateController::quitRequired, this, &MainController::quitApplication);

    // The handlers connected above use this object without a null check, so it must exist before
    // the constructor returns to the event loop.
    document_controller = std::make_unique<DocumentController>();
    connect(document_controller.get(), &DocumentController::operationFinished, this,
            &MainController::onDocumentOperationFinished);
    LOGGER_DEBUG(main_controller_class_name, "created.");
}

// The document is closed first, while the signal connections and the document's UI controller
// still exist to react to it. Then the callbacks that point here are withdrawn, and the owned
// controllers go last.
MainController::~MainController()
{
    closeDocumentImmediately();
    authorization_controller->resetUi();
    // Unlike the authorization controller, this one and the updater may already be gone from the
    // pool, so they are looked up again and tested.
    if (auto* authentication = pool().find<Accounts::AuthenticationController>(false))
        authentication->setDefaultParentWidget(nullptr);
    if (auto* updater = pool().find<Updater::UpdateController>(false))
        updater->resetUi();
    translations_controller.reset();
    document_ui_controller.reset();
    document_controller.reset();
    LOGGER_DEBUG(main_controller_class_name, "destroyed.");
}

DocumentController* MainController::getDocumentController() const
{
    return document_controller.get();
}

// Built on first demand and null while no document is open; callers must be ready for null.
// onDocumentClosed destroys it, so a pointer from an earlier document must not be kept.
DocumentUiController* MainController::getDocumentUiController()
{
    // Building the controller emits signals that other modules handle at once, and they may ask for it again:
    // until it is built they get none, and never a second one.
    if (!document_ui_controller && !building_document_ui_controller && document->isOpened()) {
        // The guard clears the flag on leaving the scope, also if the constructor throws; a flag
        // left set would prevent the controller from being built later.
        const QScopedValueRollback<bool> building(building_document_ui_controller, true);
        document_ui_controller = std::make_unique<DocumentUiController>();
    }
    return document_ui_controller.get();
}

QObject* MainController::getDocumentControllerProperty() const
{
    return getDocumentController();
}

QObject* MainController::getDocumentUiControllerProperty()
{
    return getDocumentUiController();
}

// There is no separate flag: startExiting sets exit_step and cancelExiting clears it, so the
// stored step is itself the state.
bool MainController::isExiting() const
{
    return static_cast<bool>(exit_step);
}

void MainController::raiseMainWindow()
{
    main_window->activateWindow();
    main_window->raise();
}

// Open requests.

void MainController::onFlavourLoadingCompleted()
{
    // Comes before the early returns, so the tool bar and account actions match the page even when
    // the options are ignored.
    updateMainToolbarUi(main_window->getCurrentPage());
    // With a reload scheduled, the lambda connected in reloadFlavour starts it after this load.
    // Opening the current options now would begin work that the reload has to end again.
    if (isExiting() || reload_scheduled) {
        LOGGER_INFO(main_controller_class_name,
                    "the flavour is loaded but exiting initialized so ignore incoming options.");
        return;
    }
    // Requests are tried in the order URL event, file event, link, order, document file, and the
    // first one found wins. An event that arrived during loading thus takes precedence over the
    // command line.
    auto* openEvents = pool().find<Core::OpenEventHandler>(true);
    if (!openEvents->peekUrl().isEmpty()) {
        onUrlOpenEvent();
        return;
    }
    if (!openEvents->peekFileName().isEmpty()) {
        onFileOpenEvent();
        return;
    }
    // With a valid token the progress page is shown while the options are examined; the branches
    // that open nothing must replace it, as showStartPage does.
    if (authorization_controller->getAccessToken().isValid())
        main_window->switchToPage(main_window->getProgressPage());

    const auto* parser = pool().find<Core::CommandLineParser>(true);
    const Core::CommandLineOption link = parser->getOption(link_option_descriptor);
    // The link is translated and the flavour loaded once more, since the link may choose another
    // flavour or server. The new arguments no longer hold the link option, so the next load goes
    // on to the order instead of repeating this branch.
    if (link.given) {
        bool refused = false;
        const QStringList arguments =
            Internal::resolveVantorelLinkArgument(pool().find<Core::FlavourLoader>(true)->getArguments(), refused);
        if (refused)
            showOrderRefused([this, arguments] { reloadFlavour(arguments); });
        else
            reloadFlavour(arguments);
        return;
    }
    const Core::CommandLineOption order = parser->getOption(order_id_option_descriptor);
    if (order.given) {
        if (Internal::isAcceptableOrderId(order.value)) {
            document_controller->openDocumentFromCloud(order.value);
        } else {
            LOGGER_WARN(main_controller_class_name, "order refused: its id is not acceptable.");
            // The start page is put up before the message, so no progress page remains behind it;
            // the empty function means that nothing follows the message.
            showStartPage();
            showOrderRefused({});
        }
        return;
    }
    const Core::CommandLineOption file = parser->getOption(document_file_option_descriptor);
    if (file.given) {
        UsageTrace::UsageTrace::getInstance()->logFeature(ux_feature_open_locally);
        const QString placed = fileNameIn(QDir::currentPath(), file.value);
        // A folder that is gone holds no planning: the name as given fails to open, as it should.
        document_controller->openDocumentFromFile(placed.isEmpty() ? file.value : placed);
        return;
    }
    showStartPage();
}

void MainController::showStartPage()
{
    // A change of page refreshes the start page through onPageChanging. If it is already shown
    // there is no change to react to, so it is refreshed directly.
    if (main_window->getCurrentPage() != main_window->getStartPage())
        main_window->switchToPage(main_window->getStartPage());
    else
        updateStartPageUi();
}

void MainController::showOrderRefused(std::function<void()> next)
{
    // Posted: the message waits for the user in a loop of its own, which must not run inside a signal.
    Core::Invokator::invokeInGuiThread(
        [this, next = std::move(next)] {
            // The next step runs after exec has returned. Started earlier, a reload would find
            // this message as the active modal window and be canceled by reloadFlavour.
            order_refused_dialog_template.exec(main_window);
            if (next)
                next();
        },
        this);
}

void MainController::onUrlOpenEvent()
{
    // Returning before takeUrl leaves the URL with the handler, where onFlavourLoadingCompleted
    // finds it once loading ends.
    if (pool().find<Core::FlavourLoader>(true)->isLoading())
        return;
    const QString url = pool().find<Core::OpenEventHandler>(true)->takeUrl();
    if (!url.isEmpty())
        scheduleOpenUrl(url);
}

void MainController::onFileOpenEvent()
{
    // As with URLs, a file name that arrives during loading is left with the handler and picked up
    // afterwards.
    if (pool().find<Core::FlavourLoader>(true)->isLoading())
        return;
    const QString fileName = pool().find<Core::OpenEventHandler>(true)->takeFileName();
    if (!fileName.isEmpty())
        scheduleOpenArchive(QFileInfo(fileName).absoluteFilePath());
}

// Both ways leave the caller before reloading: the accepted arguments are posted, and the refused
// ones wait for the message that showOrderRefused posts.
void MainController::processIncomingArguments(QStringList new_arguments)
{
    bool refused = false;
    const QStringList arguments = Internal::resolveVantorelLinkArgument(new_arguments, refused);
    if (refused)
        showOrderRefused([this, arguments] { reloadFlavour(arguments); });
    else
        Core::Invokator::invokeInGuiThread([this, arguments] { reloadFlavour(arguments); }, this);
}

void MainController::onSingleInstanceMessage()
{
    // All waiting messages are taken, but the last alone is acted on: a later request replaces the
    // earlier ones.
    const QList<Core::SingleInstanceController::Message> messages =
        pool().find<Core::SingleInstanceController>(true)->takeMessages();
    if (messages.isEmpty() || messages.last().arguments.isEmpty()) {
        LOGGER_WARN(main_controller_class_name, "no messages to process by single instance message handler!");
        return;
    }
    // Clears just the minimized bit, so a maximized window comes back maximized.
    main_window->setWindowState(main_window->windowState() & ~Qt::WindowMinimized);
    main_window->raise();
    main_window->activateWindow();
    const QStringList& last = messages.last().arguments;
    // A single argument that is empty or one space carries no request. Going on with it would
    // reload the flavour and close the open document for nothing.
    if (last.size() == 1 && (last.first().isEmpty() || last.first() == QLatin1String(" "))) {
        LOGGER_INFO(main_controller_class_name,
                    "no useful arguments from other instance, so just raise the main window.");
        return;
    }
    // The sender's folder must be applied here, because the message holds it and the later steps
    // see the arguments alone.
    processIncomingArguments(withDocumentIn(messages.last().folder, last));
}

void MainController::onFileDragged(const QString& fileName, bool& accepted)
{
    // Judged by the suffix after the last dot, so "case.old.zip" is tested as "zip". The contents
    // are not looked at while dragging.
    accepted = Ordering::FileExtensions::isArchiveFile(QFileInfo(fileName).suffix());
}

void MainController::onFileDropped(const QString& fileName)
{
    LOGGER_INFO(main_controller_class_name, "opening dropped archived planning file.");
    scheduleOpenArchive(fileName);
}

void MainController::onOpenArchive()
{
    LOGGER_INFO(main_controller_class_name, "opening archived planning (show open file dialog).");
    const QString documents = Core::PathProvider::getDocumentsDirectoryPath();
    // The folder used last is preferred. If it no longer exists, the documents folder is tried,
    // then the application's own folder.
    QString folder = Settings::getFilesPath(documents);
    if (!QDir(folder).exists())
        folder = QDir(documents).exists() ? documents : Core::PathProvider::getApplicationDirectoryPath();

    const QString extension = Ordering::FileExtensions::getArchiveFileExtension();
    QFileDialog dialog(main_window);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setWindowTitle(open_archive_dialog_title);
    dialog.setNameFilter(open_archive_files_filter.arg(extension));
    dialog.setDefaultSuffix(extension);
    dialog.setDirectory(folder);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QFileInfo chosen(dialog.selectedFiles().first());
    // Remembered after a file has been chosen, so canceling the dialog keeps the former folder.
    Settings::setFilesPath(chosen.absolutePath());
    LOGGER_INFO(main_controller_class_name, "opening archived planning file: " << chosen.absoluteFilePath());
    // The dialog's exec has returned, so it no longer counts as a modal window that would make
    // reloadFlavour give up.
    scheduleOpenArchive(chosen.absoluteFilePath());
}

void MainController::onOpenRecentOrder()
{
    LOGGER_INFO(main_controller_class_name, "opening recent order.");
    scheduleOpenRecentOrder();
}

void MainController::scheduleOpenUrl(const QString& url)
{
    if (isExiting()) {
        LOGGER_INFO(main_controller_class_name, "deferred open URl discarded because exiting / reloading.");
        return;
    }
    raiseMainWindow();
    const QStringList arguments = Internal::processVantorelLink(url);
    // A refused link still leads to a reload, with no arguments, once the user has answered the
    // message.
    if (arguments.isEmpty())
        showOrderRefused([this] { reloadFlavour({}); });
    else
        reloadFlavour(arguments);
}

// The file is not opened here. The arguments ask for the archive flavour and name the document,
// and onFlavourLoadingCompleted opens it after the reload.
void MainController::scheduleOpenArchive(const QString& filePath)
{
    if (isExiting()) {
        LOGGER_INFO(main_controller_class_name, "deferred open archive discarded because exiting / reloading.");
        return;
    }
    raiseMainWindow();
    reloadFlavour({optionToken(Core::flavour_option_descriptor), QStringLiteral("ArchiveBrowser"),
                   optionToken(document_file_option_descriptor), filePath});
}

void MainController::scheduleOpenRecentOrder()
{
    if (isExiting()) {
        LOGGER_INFO(main_controller_class_name, "deferred open recent order discarded because exiting / reloading.");
        return;
    }
    // The user and the order are both needed to build the arguments. Their absence counts as a
    // broken invariant rather than a user error, so the process aborts.
    const QString user = authorization_controller->getCredentials().getUsername();
    if (user.isEmpty())
        LOGGER_FATAL_ABORT(main_controller_class_name, "invalid (undefined) user to open recent order!");
    const std::shared_ptr<Ordering::Order> order = orders_manager->getOrder();
    if (!order)
        LOGGER_FATAL_ABORT(main_controller_class_name, "invalid (undefined) recent order to open!");
    UsageTrace::UsageTrace::getInstance()->logFeature(ux_feature_open_locally);
    raiseMainWindow();
    reloadFlavour({optionToken(Core::flavour_option_descriptor), QStringLiteral("Editor"),
                   optionToken(Accounts::username_option_descriptor), user, optionToken(order_id_option_descriptor),
                   order->getId()});
}

// The single gate for changing flavour. It gives up while exiting or while a modal dialog is open,
// starts the exit sequence when the loader is idle, and otherwise waits for the running load to
// end.
void MainController::reloadFlavour(const QStringList& arguments)
{
    if (isExiting())
        return;
    // The dialog's own event loop is still running inside some caller, and the reload would
    // destroy the window below it. The request is dropped, not postponed.
    if (QGuiApplication::modalWindow()) {
        LOGGER_INFO(main_controller_class_name,
                    "some modal dialog window is active while trying to reload; reloading canceled.");
        pending_arguments.clear();
        return;
    }
    auto* loader = pool().find<Core::FlavourLoader>(true);
    if (!loader->isLoading()) {
        LOGGER_INFO(main_controller_class_name, "start flavour reloading.");
        // Set before startExiting, which may reach the exit step at once when no document is open;
        // reloadFlavourImmediately reads the arguments from this member.
        pending_arguments = arguments;
        // Posted: the reload destroys this controller and the main window, which must not happen inside a drop
        // or a signal emission.
        startExiting([this] { Core::Invokator::invokeInGuiThread([this] { reloadFlavourImmediately(); }, this); });
        return;
    }
    LOGGER_INFO(main_controller_class_name, "schedule flavour reloading after current loading completed.");
    // Tells onFlavourLoadingCompleted to ignore the options of the load now running.
    reload_scheduled = true;
    // The arguments travel inside the lambdas, not in pending_arguments, because no exit has
    // started yet. The inner call is posted so that the reload does not start within the loader's
    // signal.
    connect(loader, &Core::FlavourLoader::loadingCompleted, this, [this, arguments] {
        Core::Invokator::invokeInGuiThread([this, arguments] { reloadFlavour(arguments); }, this);
    });
}

void MainController::quitApplication()
{
    if (isExiting())
        return;
    LOGGER_INFO(main_controller_class_name, "quit the application.");
    startExiting([this] { quitApplicationImmediately(); });
}

void MainController::restartApplication()
{
    LOGGER_INFO(main_controller_class_name, "restarting the application.");
    // Needed besides the arguments: the current list may be empty, and quitApplicationImmediately
    // would then take the exit for a plain quit and start nothing.
    restart_requested = true;
    pending_arguments = pool().find<Core::FlavourLoader>(true)->getArguments();
    Core::Invokator::invokeInGuiThread([this] { quitApplication(); }, this);
}

// With an open document and no running operation, the step is stored, closeDocument starts, and
// operationFinished(true) leads to finishExiting, which runs it. operationFinished(false) instead
// leads to cancelExiting, and the program goes on.
void MainController::startExiting(std::function<void()> step)
{
    if (isExiting())
        LOGGER_FATAL_ABORT(main_controller_class_name, "second try to start exiting!");
    if (!step)
        LOGGER_FATAL_ABORT(main_controller_class_name, "trying to start exiting with null exit function!");
    exit_step = std::move(step);
    // A running operation has to end before the document can be closed. Where canceling is not
    // supported, the controller stays in the exiting state and waits for the operation's own end.
    if (document_controller->isOperating()) {
        connect(document_controller.get(), &DocumentController::operationFinished, this,
                &MainController::onDocumentOperationCanceledDuringExiting);
        if (document_controller->isCancelSupported()) {
            // Cleared before the cancel request, because the handler connected above may set it
            // while cancelCurrentOperation is still running.
            awaited_operation_ended = false;
            // The cancel request may ask the user; the operation can end meanwhile, and then its end has taken
            // the exit sequence on.
            if (!document_controller->cancelCurrentOperation() && !awaited_operation_ended) {
                // Here the operation was neither canceled nor has it ended, so it goes on and the
                // exit is given up; the one-time handler must go too, or the operation's later end
                // would reach it.
                cancelExiting();
                disconnect(document_controller.get(), &DocumentController::operationFinished, this,
                           &MainController::onDocumentOperationCanceledDuringExiting);
            }
        }
        return;
    }
    // With nothing to close there is no signal to wait for, so the step runs within this call.
    if (!document->isOpened()) {
        finishExiting();
        return;
    }
    // Connected before closeDocument, so an end reported during that very call is not missed.
    connect(document_controller.get(), &DocumentController::operationFinished, this,
            &MainController::onDocumentOperationFinishedDuringExiting);
    if (!document_controller->closeDocument()) {
        // Without a sequence no operationFinished follows: waiting would leave the controller exiting for good.
        LOGGER_WARN(main_controller_class_name, "cannot close the document for exiting; exiting canceled.");
        disconnect(document_controller.get(), &DocumentController::operationFinished, this,
                   &MainController::onDocumentOperationFinishedDuringExiting);
        cancelExiting();
    }
}

// Leaves exit_step set. A posted reload runs later, and until then isExiting keeps further
// requests from starting a second sequence.
void MainController::finishExiting()
{
    if (!exit_step)
        LOGGER_FATAL_ABORT(main_controller_class_name, "exit function is null while finish exiting!");
    // A copy: the step may end this controller.
    const std::function<void()> step = exit_step;
    step();
}

void MainController::cancelExiting()
{
    // All three are cleared together. Arguments or a restart flag left over would make a later
    // plain quit launch a new instance.
    exit_step = nullptr;
    pending_arguments.clear();
    restart_requested = false;
}

// Handles the end of the operation that was running when the exit began. Whether it succeeded does
// not matter; whether a document is open now decides between finishing and closing it first.
void MainController::onDocumentOperationCanceledDuringExiting(bool)
{
    // Set before anything else, since startExiting may still be waiting for cancelCurrentOperation
    // to return and must learn that the exit has already moved on.
    awaited_operation_ended = true;
    // Removed before the document is closed: the close reports through the same signal and would
    // otherwise arrive here as well.
    disconnect(document_controller.get(), &DocumentController::operationFinished, this,
               &MainController::onDocumentOperationCanceledDuringExiting);
    if (!isExiting())
        return;
    if (!document->isOpened()) {
        finishExiting();
        return;
    }
    // The stopped operation's page would stay behind the close question, its Cancel beside the question's own.
    main_window->switchToPage(main_window->getDocumentPage());
    connect(document_controller.get(), &DocumentController::operationFinished, this,
            &MainController::onDocumentOperationFinishedDuringExiting);
    if (!document_controller->closeDocument()) {
        LOGGER_WARN(main_controller_class_name, "cannot close the document for exiting; exiting canceled.");
        disconnect(document_controller.get(), &DocumentController::operationFinished, this,
                   &MainController::onDocumentOperationFinishedDuringExiting);
        cancelExiting();
    }
}

// Handles the end of the closing itself. A failed or refused close withdraws the exit, and this
// handler must then be disconnected, or the next ordinary operation would be taken for an exit
// step.
void MainController::onDocumentOperationFinishedDuringExiting(bool success)
{
    if (isExiting() && success) {
        finishExiting();
        return;
    }
    disconnect(document_controller.get(), &DocumentController::operationFinished, this,
               &MainController::onDocumentOperationFinishedDuringExiting);
    if (!isExiting())
        return;
    // Must come before the call below, which returns at once while exiting. The regular handler,
    // connected in the constructor and so called earlier for this signal, has already returned for
    // that reason.
    cancelExiting();
    // The page was left as it was while exiting; the program goes on.
    onDocumentOperationFinished(success);
}

void MainController::reloadFlavourImmediately()
{
    // Runs from the event loop, after the drop or signal that asked for the reload has returned.
    // The load destroys this controller, so no member may be used after it.
    LOGGER_INFO(main_controller_class_name, "reload flavour immediately.");
    pool().find<Core::FlavourLoader>(true)->loadFlavour(pending_arguments);
}

// The last stage of quitting and restarting. The order matters: windows are hidden, the single
// instance service is stopped, the document is closed, the event loop is told to end, and a new
// process is started if one was asked for.
void MainController::quitApplicationImmediately()
{
    LOGGER_INFO(main_controller_class_name, "quit immediately.");
    LOGGER_INFO(main_controller_class_name, "hide all windows.");
    for (QWindow* window : QGuiApplication::allWindows())
        window->hide();
    // Messages from other instances are cut off first, as handling one now would raise the hidden
    // window and ask for a reload.
    if (auto* singleInstance = pool().find<Core::SingleInstanceController>(false))
        disconnect(singleInstance, nullptr, this, nullptr);
    // Stopped before the new process starts: the constructor aborts in a process that is not the
    // master, so this one must give up that role first.
    Core::SingleInstanceController::stop();
    closeDocumentImmediately();
    // quit just asks the event loop to end and returns, so the lines below still run.
    if (quitHook())
        quitHook()();
    else
        QCoreApplication::quit();
    // A plain quit ends here. A restart with an empty argument list goes on because of
    // restart_requested.
    if (pending_arguments.isEmpty() && !restart_requested)
        return;
    // The arguments may hold a password: the log shows it masked, the new process gets it through an inherited
    // pipe, never on its command line.
    LOGGER_INFO(main_controller_class_name,
                "Launching new application instance with arguments: "
                    << Core::CommandLineParser::maskSecrets(pending_arguments).join(QLatin1Char(' ')));
    const QString program = QCoreApplication::applicationFilePath();
    // An installed launcher replaces the detached start; both receive the program path and the
    // unmasked arguments.
    const bool started = processLauncher() ? processLauncher()(program, pending_arguments)
                                           : Core::ProcessArguments::startDetached(program, pending_arguments);
    if (!started)
        LOGGER_WARN(main_controller_class_name, "main application start failed!");
}

// Goes past DocumentController, so nobody is asked and unsaved changes are lost. It is meant for
// the ends where no answer can be awaited: destruction, the final quit step and a session end
// without interaction. Without an open document it does nothing.
void MainController::closeDocumentImmediately()
{
    if (!document->isOpened())
        return;
    LOGGER_INFO(main_controller_class_name, "close the document immediately.");
    // Closing is announced before closed, which lets onDocumentClosing stop the tasks before
    // onDocumentClosed destroys the UI controller.
    document->setClosing();
    document->setClosed();
}

// Wraps the desktop's manager and leaves the decisions to the overload below, which depends on the
// narrow interface alone.
void MainController::onCommitData(QSessionManager& manager)
{
    SessionManagerAdapter adapter(manager);
    onCommitData(adapter);
}

void MainController::onCommitData(Internal::CommitDataManager& manager)
{
    LOGGER_INFO(main_controller_class_name, "commit data requested.");
    if (!manager.allowsInteraction()) {
        LOGGER_INFO(main_controller_class_name,
                    "interaction during commit is not allowed so discard any document modifications.");
        // Nobody can be asked about saving, so the document is closed at once and the session may
        // end.
        closeDocumentImmediately();
        return;
    }
    // An unmodified document does not hold up the session. For a modified one the normal close is
    // started, which can ask the user, and the session's end is canceled so that there is time to
    // answer.
    if (document->isOpened() && document->isModified()) {
        LOGGER_INFO(main_controller_class_name, "cancel commit data.");
        document_controller->closeDocument();
        manager.cancel();
    }
    // Gives back the right to interact that allowsInteraction obtained, so other programs can have
    // their turn; the branch without that right returns earlier.
    manager.release();
}

// Help entries.

void MainController::onOpenMyVantorelLink()
{
    LOGGER_INFO(main_controller_class_name, "opening myVANTOREL link.");
    // This and the following link handlers differ in two things: the page identifier and the
    // address, which is read from the network configuration at each click.
    Internal::openPage(Internal::Page::MyVantorel, pool().find<Network::Configuration>(true)->getMyVantorelOrdersPage(),
                       main_window);
}

void MainController::onOpenForgotPasswordLink()
{
    LOGGER_INFO(main_controller_class_name, "opening forgot password link.");
    Internal::openPage(Internal::Page::ForgotPassword,
                       pool().find<Network::Configuration>(true)->getForgotPasswordPage(), main_window);
}

void MainController::onHelpGuide()
{
    LOGGER_INFO(main_controller_class_name, "opening user guide.");
    Internal::openPage(Internal::Page::InstructionsForUse,
                       pool().find<Network::Configuration>(true)->getVantorelAcademyPage(), main_window);
}

void MainController::onHelpSupport()
{
    LOGGER_INFO(main_controller_class_name, "opening support page.");
    Internal::openPage(Internal::Page::TechnicalSupport, pool().find<Network::Configuration>(true)->getSupportPage(),
                       main_window);
}

void MainController::onHelpAbout()
{
    LOGGER_INFO(main_controller_class_name, "opening about dialog.");
    // The dialog lives on the stack and exec blocks until it is closed. A reload asked for
    // meanwhile is dropped by reloadFlavour because of the modal window.
    AboutDialog dialog(main_window);
    dialog.exec();
}

// Pages, sign-in and document reactions.

void MainController::updateStartPageUi()
{
    const std::shared_ptr<Ordering::Order> order = orders_manager->getOrder();
    // The tests go by priority: a pending sign-in request hides everything else, a missing token
    // offers sign-in beside the common part, and the recent order is offered to a signed-in user.
    // A valid token without an order leaves Common.
    int mode = MainWindow::Common;
    if (authorization_controller->isUiRequested())
        mode = MainWindow::SignIn;
    else if (!authorization_controller->getAccessToken().isValid())
        mode = MainWindow::CommonAndSignIn;
    else if (order)
        mode = MainWindow::CommonAndRecent;
    main_window->setStartPageMode(mode);
    // Filled in whenever an order exists, even if the mode chosen above is not the one with the
    // recent order.
    if (order)
        main_window->setStartPageRecentOrder(order->getId(), order->isProjectFileModified());
}

void MainController::updateMainToolbarUi(QWidget* page)
{
    main_window->getLeftToolbar()->setVisible(page == main_window->getDocumentPage());
    // On the start page the account actions depend on its mode: they are off while SignIn is shown
    // and on in the other modes. Pages other than the start and document pages have them off.
    const bool enabled = page == main_window->getDocumentPage() ||
                         (page == main_window->getStartPage() && main_window->getStartPageMode() != MainWindow::SignIn);
    main_window->getAccountWidget()->setActionsEnabled(enabled);
}

void MainController::onPageChanging(QWidget* page)
{
    // Must come before the tool bar update, which reads the start page mode; in the other order
    // the account actions would follow the mode of the previous visit.
    if (page == main_window->getStartPage())
        updateStartPageUi();
    updateMainToolbarUi(page);
}

void MainController::onAuthorizationRequested()
{
    // The sign-in form is part of the start page. If that page is already shown, only its mode has
    // to be refreshed.
    if (main_window->getCurrentPage() == main_window->getStartPage())
        updateStartPageUi();
    else
        main_window->switchToPage(main_window->getStartPage());
}

void MainController::onAuthorizationAccepted()
{
    // Leaves the page alone unless the sign-in form is showing, so a sign-in completed elsewhere
    // does not move the user.
    if (main_window->getCurrentPage() != main_window->getStartPage() ||
        main_window->getStartPageMode() != MainWindow::SignIn)
        return;
    main_window->switchToPreviousPage();
    // The previous page can be the start page itself, which then still needs to leave the SignIn
    // mode.
    if (main_window->getCurrentPage() == main_window->getStartPage())
        updateStartPageUi();
}

void MainController::onAuthorizationRejected()
{
    // With a document open the current page is kept; otherwise the user returns to where the
    // sign-in was asked for.
    if (!document->isOpened())
        main_window->switchToPreviousPage();
    if (main_window->getCurrentPage() == main_window->getStartPage())
        updateStartPageUi();
}

void MainController::onAuthorizationChanged()
{
    const Network::OAuth2AccessToken& token = authorization_controller->getAccessToken();
    // An invalid token does not touch the orders manager, which keeps the user it was given last;
    // the start page still changes, since its mode depends on the token.
    if (token.isValid())
        orders_manager->setUser(token.getSubject(), token.getValue());
    if (main_window->getCurrentPage() == main_window->getStartPage())
        updateStartPageUi();
}

void MainController::onDocumentOperationFinished(bool)
{
    // While exiting, the sequence decides about pages itself; on failure it calls this method
    // again after cancelExiting.
    if (isExiting())
        return;
    // The document's state decides, not the success flag: a failed save keeps the document page,
    // and a failed opening returns to the start page.
    main_window->switchToPage(document->isOpened() ? main_window->getDocumentPage() : main_window->getStartPage());
}

void MainController::onDocumentOpening()
{
    const QString flavour = pool().find<Core::FlavourLoader>(true)->getCurrentFlavourName();
    const auto task = ux_tasks_by_flavour.constFind(flavour);
    // A flavour without a task of its own records none.
    if (task != ux_tasks_by_flavour.constEnd())
        UsageTrace::UsageTrace::getInstance()->startTask(task.value());
}

void MainController::onDocumentOpened()
{
    // Called for its effect: it builds the UI controller, so that it exists before the tasks
    // start.
    getDocumentUiController();
    pool().find<Core::TaskManager>(true)->start();
}

void MainController::onDocumentClosing()
{
    // Stopped while the UI controller still exists; it is destroyed afterwards, in
    // onDocumentClosed.
    pool().find<Core::TaskManager>(true)->stop();
    UsageTrace::UsageTrace* usageTrace = UsageTrace::UsageTrace::getInstance();
    // Asks for the task actually running instead of deriving it from the flavour, so nothing is
    // ended when none was started.
    const QString task = usageTrace->getCurrentTask();
    // The approval task is ended by the approval itself.
    if (!task.isEmpty() && task != ux_task_approve_planning)
        usageTrace->endTask(task);
}

void MainController::onDocumentClosed()
{
    // Belongs to one document; the next opened document gets a new one through onDocumentOpened.
    document_ui_controller.reset();
}

} // namespace ShellUi
