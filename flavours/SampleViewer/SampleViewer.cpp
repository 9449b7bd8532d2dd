/*
 * Turns the viewer into a demo: it adds the shared modules alone and, once they have started,
 * switches the shell's saving, reverting and approving off. onStart saves private mode and the
 * title before changing them and swaps five component states into the window; onStop writes the
 * saved values back and swaps again. Unlike the sample editor it leaves the signals of the buttons
 * and actions connected, because switched-off components do not emit them on a user's click.
 */
#include "SampleViewer.h"
#include "flavours/common/ApplicationModules.h"

#include "flavours/common/DemoMessage.h"

#include "Ordering/OrdersManager.h"
#include "ShellUi/MainWindow.h"

#include "Core/ObjectsPool.h"
#include "Logger/Log.h"
#include "Model/Document.h"

#include <QAction>
#include <QToolButton>

namespace {

const char* const sample_viewer_class_name = "SampleViewer";
const QString sample_viewer_title_format = QObject::tr("DEMO %1");
// Tied to the initializer that the constructor initializes and the destructor uninitializes, so
// the message is registered just as long as the flavour lives.
const UiCommons::MessageDialogTemplate sample_viewer_demo_message =
    Flavours::declareDemoMessage(Core::getInitializer<SampleViewer>());

Core::ObjectsPool& sampleViewerPool()
{
    return Core::ObjectsPool::getInstance();
}

} // namespace

SampleViewer::SampleViewer()
{
    Core::getInitializer<SampleViewer>().initialize(true);
    Flavours::addApplicationModules([this](Core::Module* module) { addModule(module); }, nullptr);
}

SampleViewer::~SampleViewer()
{
    Core::getInitializer<SampleViewer>().uninitialize();
}

void SampleViewer::onStart(bool modulesStarted)
{
    if (modulesStarted)
        setupMode();
    Core::Flavour::onStart(modulesStarted);
}

void SampleViewer::setupMode()
{
    LOGGER_INFO(sample_viewer_class_name, "setup UI.");
    auto* orders = sampleViewerPool().find<Ordering::OrdersManager>(true);
    m_savedPrivateMode = orders->isPrivateMode();
    orders->setPrivateMode(true);

    connect(sampleViewerPool().find<Model::Document>(true), &Model::Document::opened, this,
            &SampleViewer::showDemoMessage);

    auto* window = sampleViewerPool().find<ShellUi::MainWindow>(true);
    m_savedTitleFormat = window->getTitleFormat();
    // A saved "%1 - %2" gives "DEMO %1 - %2": only the outer placeholder is filled.
    window->setTitleFormat(sample_viewer_title_format.arg(m_savedTitleFormat));

    swapComponentsState();
    window->switchToPage(window->getProgressPage());
    // Set last, so that onStop relies on saved values only after all of them have been taken.
    m_setUp = true;
}

void SampleViewer::onStop()
{
    if (m_setUp) {
        LOGGER_INFO(sample_viewer_class_name, "restore UI.");
        if (auto* orders = sampleViewerPool().find<Ordering::OrdersManager>(false))
            orders->setPrivateMode(m_savedPrivateMode);
        if (auto* window = sampleViewerPool().find<ShellUi::MainWindow>(false))
            window->setTitleFormat(m_savedTitleFormat);
        // Must run once for each set-up: a further swap would switch the five components off
        // again, which clearing m_setUp prevents.
        swapComponentsState();
        m_setUp = false;
    }
    Core::Flavour::onStop();
}

void SampleViewer::showDemoMessage()
{
    sample_viewer_demo_message.exec(sampleViewerPool().find<ShellUi::MainWindow>(true));
}

// Serves both directions: the first call stores the window's states and applies the off states,
// the second exchanges them back. Each index has to stay with its component, or a state would be
// given back to the wrong one.
void SampleViewer::swapComponentsState()
{
    auto* window = sampleViewerPool().find<ShellUi::MainWindow>(false);
    if (!window)
        return;
    m_componentStates[0].swap(window->getApproveAndUploadButton());
    m_componentStates[1].swap(window->getRevertChangesButton());
    m_componentStates[2].swap(window->getSaveButton());
    m_componentStates[3].swap(window->getSaveAction());
    m_componentStates[4].swap(window->getAxialCrossSectionalLayoutAction());
}

// C linkage keeps the name unmangled, so the function can be resolved by name; the caller owns the
// returned flavour.
extern "C" Q_DECL_EXPORT Core::Flavour* createFlavour()
{
    LOGGER_INFO(sample_viewer_class_name, "creating flavour.");
    return new SampleViewer;
}
