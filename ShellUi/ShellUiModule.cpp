/*
 * Brings the shell up and down. Starting loads fonts, registers dialog preprocessors, logs how the
 * program was launched, creates the main window and then calls resetWorkspaceObjects(), which a
 * restart calls alone. The objects pool is the shared state: the preprocessors look up the window
 * and the network configuration there each time they run. Order matters, since the window must be
 * in the pool before the parent preprocessor is registered, and the controller is erased before
 * the task manager and the window.
 */
#include "ShellUi/ShellUiModule.h"

#include "ShellUi/MainController.h"
#include "ShellUi/MainWindow.h"

#include "UiCommons/MessageDialogTemplate.h"
#include "UiCommons/MessageDialogTemplatePreprocessors.h"
#include "UsageTrace/UsageTrace.h"

#include "Core/Initializer.h"
#include "Core/ObjectsPool.h"
#include "Core/OpenEventHandler.h"
#include "Core/ProcessArguments.h"
#include "Core/TaskManager.h"
#include "Logger/Log.h"
#include "Network/Configuration.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFontDatabase>
#include <QRegularExpression>

namespace {

// onStart() adds the preprocessors under these keys and onStop() removes them by the same keys, so
// a new preprocessor needs a key used in both places.
const QString title_preprocessor_key = QStringLiteral("ShellUi::DefaultTitlePreprocessor");
const QString url_preprocessor_key = QStringLiteral("ShellUi::UrlInjectorPreprocessorKey");
const QString parent_preprocessor_key = QStringLiteral("ShellUi::DefaultParentPreprocessor");
const QString orders_page_placeholder = QStringLiteral("{-MYVANTORELCOMURL-}");
const QString support_page_placeholder = QStringLiteral("{-SUPPORTURL-}");
const QString started_from_link_feature = QStringLiteral("Start from myVANTOREL");
const QString started_locally_feature = QStringLiteral("Start locally");
const QString fonts_folder = QStringLiteral(":/Fonts");
// The pattern is not anchored, so a link is found anywhere in an argument. At least one character
// must follow the two slashes: the bare scheme does not count as a link.
const QRegularExpression link_pattern(QStringLiteral("myvantorel:\\/\\/.+"));

void setDefaultTitle(UiCommons::MessageDialogTemplate& dialogTemplate)
{
    if (dialogTemplate.title.isEmpty())
        dialogTemplate.title = QCoreApplication::applicationName();
}

// Texts carry placeholders instead of addresses, so that a dialog links to the deployment that runs now.
void injectUrls(UiCommons::MessageDialogTemplate& dialogTemplate)
{
    // The configuration is looked up at each call, not kept. Only the text is searched, and every
    // occurrence of a placeholder is replaced; a text without placeholders stays as it is.
    const auto* configuration = Core::ObjectsPool::getInstance().find<Network::Configuration>(true);
    dialogTemplate.text.replace(orders_page_placeholder, configuration->getMyVantorelOrdersPage().toString());
    dialogTemplate.text.replace(support_page_placeholder, configuration->getSupportPage().toString());
}

void setDefaultParent(UiCommons::MessageDialogTemplate& dialogTemplate)
{
    // A parent chosen by the caller is kept; the window is looked up only when there is none.
    if (!dialogTemplate.parent)
        dialogTemplate.parent = Core::ObjectsPool::getInstance().find<ShellUi::MainWindow>(true);
}

bool isStartedFromLink()
{
    // Two sources can carry the link: the process arguments, or a URL held by the open-event
    // handler. One match in either is enough.
    for (const QString& argument : Core::ProcessArguments::get()) {
        if (link_pattern.match(argument).hasMatch())
            return true;
    }
    const auto* openEvents = Core::ObjectsPool::getInstance().find<Core::OpenEventHandler>(true);
    return !openEvents->peekUrl().isEmpty();
}

} // namespace

ShellUiModule::ShellUiModule()
{
    Core::getInitializer<ShellUiModule>().initialize(true);
}

ShellUiModule::~ShellUiModule()
{
    Core::getInitializer<ShellUiModule>().uninitialize();
}

void ShellUiModule::onStart(Core::FinishedFunction finished)
{
    LOGGER_INFO("ShellUiModule", "starting.");
    // Fonts come first, so that they are registered with Qt before the window is built.
    loadCustomFonts(fonts_folder);
    UiCommons::MessageDialogTemplatePreprocessors::add(title_preprocessor_key, setDefaultTitle);
    UiCommons::MessageDialogTemplatePreprocessors::add(url_preprocessor_key, injectUrls);
    UsageTrace::UsageTrace::getInstance()->logFeature(isStartedFromLink() ? started_from_link_feature
                                                                          : started_locally_feature);
    Core::ObjectsPool::getInstance().create<ShellUi::MainWindow>(true);
    // Only now: the parent preprocessor expects the window in the pool.
    UiCommons::MessageDialogTemplatePreprocessors::add(parent_preprocessor_key, setDefaultParent);
    resetWorkspaceObjects();
    LOGGER_INFO("ShellUiModule", "started.");
    finished(true);
}

void ShellUiModule::onRestart(Core::FinishedFunction finished)
{
    LOGGER_INFO("ShellUiModule", "restarting.");
    resetWorkspaceObjects();
    LOGGER_INFO("ShellUiModule", "restarted.");
    finished(true);
}

void ShellUiModule::onStop()
{
    LOGGER_INFO("ShellUiModule", "stopping.");
    Core::ObjectsPool& pool = Core::ObjectsPool::getInstance();
    // The controller goes before the window it works on.
    pool.erase(pool.find<ShellUi::MainController>(false));
    pool.erase(pool.find<ShellUi::MainWindow>(false));
    pool.erase(pool.find<Core::TaskManager>(false));
    UiCommons::MessageDialogTemplatePreprocessors::remove(url_preprocessor_key);
    UiCommons::MessageDialogTemplatePreprocessors::remove(title_preprocessor_key);
    UiCommons::MessageDialogTemplatePreprocessors::remove(parent_preprocessor_key);
    LOGGER_INFO("ShellUiModule", "stopped.");
}

void ShellUiModule::loadCustomFonts(const QString& folder)
{
    QDirIterator entries(folder);
    while (entries.hasNext()) {
        const QString path = entries.next();
        // Qt returns -1 for a font it can't load. Such a file is logged and passed over, and the
        // module still starts.
        if (QFontDatabase::addApplicationFont(path) == -1)
            LOGGER_WARN("ShellUiModule", "can't load font - " << path);
        else
            LOGGER_DEBUG("ShellUiModule", "font loaded - " << path);
    }
}

void ShellUiModule::resetWorkspaceObjects()
{
    Core::ObjectsPool& pool = Core::ObjectsPool::getInstance();
    // The controller is erased first and created last, so no controller is in the pool while the
    // task manager is being replaced.
    pool.erase(pool.find<ShellUi::MainController>(false));
    pool.erase(pool.find<Core::TaskManager>(false));
    if (!pool.find<Core::TaskManager>(false)) {
        auto* taskManager = new Core::TaskManager(nullptr);
        // When the pool refuses the object, it is still owned here and must be deleted. The main
        // controller below follows the same rule.
        if (!pool.add(taskManager, QString::fromLatin1(Core::TaskManager::staticMetaObject.className()), true))
            delete taskManager;
    }
    if (!pool.find<ShellUi::MainController>(false)) {
        auto* mainController = new ShellUi::MainController;
        if (!pool.add(mainController, QString::fromLatin1(ShellUi::MainController::staticMetaObject.className()), true))
            delete mainController;
    }
}
