/*
 * Adds the common application modules and, on a successful start, puts the shell window into an
 * archive look: a marked title and exchanged states for five of its components. The same toggle
 * puts that look on and takes it off, so its calls must come in pairs; onStop calls it only after
 * an onStart that did.
 */
#include "ArchiveBrowser.h"
#include "flavours/common/ApplicationModules.h"

#include "ShellUi/MainWindow.h"
#include "ShellUi/NotificationWidget.h"

#include "Core/ObjectsPool.h"
#include "Logger/Log.h"
#include "Model/Document.h"

#include <QAction>
#include <QToolButton>

namespace {

const char* const archive_browser_class_name = "ArchiveBrowser";
const QString archive_browser_title_format = QObject::tr("Archived Planning %1");
const QString archive_browser_read_only_text = QObject::tr("The archived planning is opened in read only mode.");
const int archive_browser_notification_ms = 30000;

} // namespace

ArchiveBrowser::ArchiveBrowser()
{
    Flavours::addApplicationModules([this](Core::Module* module) { addModule(module); }, nullptr);
}

void ArchiveBrowser::onStart(bool modulesStarted)
{
    if (modulesStarted) {
        LOGGER_INFO(archive_browser_class_name, "setup UI.");
        swapComponentsState();
        connect(Core::ObjectsPool::getInstance().find<Model::Document>(true), &Model::Document::opened, this,
                &ArchiveBrowser::onDocumentOpened);
        m_setUp = true;
    }
    Core::Flavour::onStart(modulesStarted);
}

void ArchiveBrowser::onStop()
{
    if (m_setUp) {
        LOGGER_INFO(archive_browser_class_name, "restore UI.");
        swapComponentsState();
        m_setUp = false;
    }
    Core::Flavour::onStop();
}

void ArchiveBrowser::swapComponentsState()
{
    auto* window = Core::ObjectsPool::getInstance().find<ShellUi::MainWindow>(false);
    if (!window)
        return;
    // A non-empty saved format means the archive title is on, so this call takes it off.
    if (!m_savedTitleFormat.isEmpty()) {
        window->setTitleFormat(m_savedTitleFormat);
        m_savedTitleFormat.clear();
    } else {
        m_savedTitleFormat = window->getTitleFormat();
        // Only the archive format's own %1 is filled: "%1 - %2" gives "Archived Planning %1 - %2",
        // whose placeholders stay for the window.
        window->setTitleFormat(archive_browser_title_format.arg(m_savedTitleFormat));
    }
    // Each entry holds its component's own state until the next call, so the pairing of index and
    // component must not change in between.
    m_componentStates[0].swap(window->getApproveAndUploadButton());
    m_componentStates[1].swap(window->getRevertChangesButton());
    m_componentStates[2].swap(window->getSaveButton());
    m_componentStates[3].swap(window->getSaveAction());
    m_componentStates[4].swap(window->getAxialCrossSectionalLayoutAction());
}

void ArchiveBrowser::onDocumentOpened()
{
    ShellUi::NotificationWidget::showNotification(
        archive_browser_read_only_text, ShellUi::NotificationWidget::information, archive_browser_notification_ms);
}

// C linkage keeps the exported name unmangled, so that it can be resolved by name.
extern "C" Q_DECL_EXPORT Core::Flavour* createFlavour()
{
    LOGGER_INFO(archive_browser_class_name, "creating flavour.");
    return new ArchiveBrowser;
}
