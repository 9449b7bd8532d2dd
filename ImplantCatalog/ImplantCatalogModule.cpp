/*
 * Joins the implant library and the change-implant controller to the running program. Starting
 * creates both controllers in the objects pool, then subscribes to the library's loading signals,
 * the configuration's changes and the document's opening and closing. An opened document makes the
 * side panel offer the change and queues a refresh of the product lines its implants use; closing
 * it drops what is still queued. The two loading handlers share one weak reference to the busy
 * notification. The document handlers use the pooled library unchecked, so they are connected
 * after it is created and disconnected before it is erased.
 */
#include "ImplantCatalog/ImplantCatalogModule.h"

#include "Core/Initializer.h"
#include "Core/ObjectsPool.h"
#include "ImplantCatalog/ChangeImplantController.h"
#include "ImplantCatalog/ImplantsLibraryController.h"
#include "ImplantCatalog/Internal/ChangeEntry.h"
#include "Logger/Log.h"
#include "Model/Document.h"
#include "Model/Dom/Implant.h"
#include "Network/Configuration.h"
#include "ShellUi/DocumentUiController.h"
#include "ShellUi/MainController.h"
#include "ShellUi/NotificationWidget.h"
#include "ShellUi/SidePanel/SidePanelController.h"

#include <QNetworkAccessManager>

#include <memory>
#include <set>
#include <utility>

namespace {

const char* const module_class_name = "ImplantCatalogModule";

// The main window owns a shown notification; this reference expires when the window lets it go.
std::weak_ptr<ShellUi::NotificationWidget> loading_notification;
const QString loading_text = QObject::tr("Updating the Implants library...");
const QString failure_text = QObject::tr("The Implants library updating failed!");
const int failure_notification_time = 5000;

Core::ObjectsPool& pool()
{
    return Core::ObjectsPool::getInstance();
}

void changeImplant(std::shared_ptr<Model::Dom::Implant> implant)
{
    if (!implant) {
        LOGGER_WARN(module_class_name, "try to edit null object!");
        return;
    }
    // The document is asked before anything changes: when tryEdit() returns false, the request
    // ends here and the controller hears nothing of it.
    if (!pool().find<Model::Document>(true)->tryEdit())
        return;
    pool().find<ImplantCatalog::ChangeImplantController>(true)->changeImplant(std::move(implant));
}

void onLoadingStarted()
{
    // While the window still holds the earlier notification, lock() returns that object and it is
    // shown again, so overlapping rounds of loading do not make a second one.
    auto notification = loading_notification.lock();
    if (!notification) {
        notification =
            std::make_shared<ShellUi::NotificationWidget>(loading_text, ShellUi::NotificationWidget::process);
        // The weak reference does not keep the new notification alive; the local shared pointer
        // does that until showNotification() has it.
        loading_notification = notification;
    }
    ShellUi::NotificationWidget::showNotification(notification, 0);
}

void onLoadingFinished(bool has_errors)
{
    ShellUi::NotificationWidget::removeNotification(loading_notification.lock());
    // One failed file is enough for has_errors, yet a round shows a single warning. A failed
    // refresh of a manufacturer whose document is already stored does not set the flag.
    if (has_errors)
        ShellUi::NotificationWidget::showNotification(failure_text, ShellUi::NotificationWidget::warning,
                                                      failure_notification_time);
}

} // namespace

namespace ImplantCatalog {
namespace Internal {

void offerImplantChange(ShellUi::SidePanelController& sidePanel)
{
    sidePanel.setChangeImplantEnabled(true);
    // The panel is both sender and context, so the connection goes when the panel is destroyed. A
    // free function cannot be connected with Qt::UniqueConnection, so a second call for the same
    // panel would start each change twice.
    QObject::connect(&sidePanel, &ShellUi::SidePanelController::changeImplant, &sidePanel, &changeImplant,
                     Qt::DirectConnection);
}

} // namespace Internal
} // namespace ImplantCatalog

// The initializer follows the life of the module object, not onStart() and onStop(), so stopping
// and starting again leaves it as it is.
ImplantCatalogModule::ImplantCatalogModule()
{
    Core::getInitializer<ImplantCatalogModule>().initialize(true);
}

ImplantCatalogModule::~ImplantCatalogModule()
{
    Core::getInitializer<ImplantCatalogModule>().uninitialize();
}

void ImplantCatalogModule::onStart(Core::FinishedFunction finished)
{
    LOGGER_INFO(module_class_name, "starting.");
    auto* configuration = pool().find<Network::Configuration>(true);
    auto* manager = pool().find<QNetworkAccessManager>(true);
    const QUrl serverUrl = configuration->getImplantsLibraryServer(QString());

    auto* library = pool().create<ImplantCatalog::ImplantsLibraryController>(manager, serverUrl, true);
    pool().create<ImplantCatalog::ChangeImplantController>(static_cast<QWidget*>(nullptr), true);

    if (library) {
        // With the library as the context object, these connections vanish when onStop() erases
        // it, and so does the lambda below with its captured pointer.
        connect(library, &ImplantCatalog::ImplantsLibraryController::loadingStarted, library, &onLoadingStarted,
                Qt::DirectConnection);
        connect(library, &ImplantCatalog::ImplantsLibraryController::loadingFinished, library, &onLoadingFinished,
                Qt::DirectConnection);
        connect(configuration, &Network::Configuration::changed, library, [configuration, library] {
            library->setImplantsLibraryServerUrl(configuration->getImplantsLibraryServer(QString()));
        });
    }

    auto* document = pool().find<Model::Document>(true);
    // Unique connections to member functions: a repeated start cannot make one opening run the
    // handler twice.
    connect(document, &Model::Document::opened, this, &ImplantCatalogModule::onDocumentOpened, Qt::UniqueConnection);
    connect(document, &Model::Document::closed, this, &ImplantCatalogModule::onDocumentClosed, Qt::UniqueConnection);

    LOGGER_INFO(module_class_name, "started.");
    finished(true);
}

// Controllers and connections stay as they are; success is reported at once.
void ImplantCatalogModule::onRestart(Core::FinishedFunction finished)
{
    LOGGER_INFO(module_class_name, "restarting.");
    LOGGER_INFO(module_class_name, "restarted.");
    finished(true);
}

void ImplantCatalogModule::onStop()
{
    LOGGER_INFO(module_class_name, "stopping.");
    // A stopped module stays loaded until the program unloads it, and the shell may still close a planning then.
    if (auto* document = pool().find<Model::Document>(false))
        disconnect(document, nullptr, this, nullptr);
    // The controllers go in the reverse order of their creation in onStart().
    pool().erase(pool().find<ImplantCatalog::ChangeImplantController>(false));
    pool().erase(pool().find<ImplantCatalog::ImplantsLibraryController>(false));
    LOGGER_INFO(module_class_name, "stopped.");
}

void ImplantCatalogModule::onDocumentOpened()
{
    // The side panel goes with the document's UI, so each opened planning gets its own single offer.
    if (ShellUi::DocumentUiController* uiController =
            pool().find<ShellUi::MainController>(true)->getDocumentUiController())
        ImplantCatalog::Internal::offerImplantChange(*uiController->getSidePanelController());

    auto* document = pool().find<Model::Document>(true);
    const auto implants = document->getIndex().findAll<Model::Dom::Implant>();
    // A set, so that implants sharing a product line give one request: five implants from two
    // product lines lead to two.
    std::set<std::pair<QString, QString>> productLines;
    for (const auto& implant : implants)
        productLines.emplace(QString::fromStdString(implant->getManufacturerId().GetValue()),
                             implant->getProductLine());

    auto* library = pool().find<ImplantCatalog::ImplantsLibraryController>(true);
    // Comes before the requests below, because the removal is refused while files are being
    // processed.
    library->removeTemporaryFiles();
    for (const auto& [manufacturerId, productLineName] : productLines)
        library->startCaching(manufacturerId, productLineName);
}

void ImplantCatalogModule::onDocumentClosed()
{
    // Drops the waiting files; downloads already running still complete.
    pool().find<ImplantCatalog::ImplantsLibraryController>(true)->stopCaching();
}
