/*
 * Turns the full editor into a demo: it adds the shared modules and the implant ones and, once
 * they have started, rewires the shell. The constructor registers the demo message and adds the
 * modules, onStart saves the shell's state before changing it, onStop puts the saved state back,
 * and the destructor withdraws the message. m_setUp links start and stop, so that a stop undoes
 * only a set-up that ran to its end.
 */
#include "SampleEditor.h"
#include "flavours/common/ApplicationModules.h"

#include "flavours/common/DemoMessage.h"

#include "ImplantCatalog/ImplantCatalogModule.h"
#include "ImplantHandles/ImplantHandlesModule.h"
#include "Ordering/OrdersManager.h"
#include "ShellUi/MainWindow.h"

#include "Core/ObjectsPool.h"
#include "Logger/Log.h"
#include "Model/Document.h"

#include <QAction>
#include <QToolButton>

namespace {

const char* const sample_editor_class_name = "SampleEditor";
const QString sample_editor_title_format = QObject::tr("DEMO %1");
// Declared while the plug-in is being loaded, but registered only when the constructor initializes
// the initializer it is tied to.
const UiCommons::MessageDialogTemplate sample_editor_demo_message =
    Flavours::declareDemoMessage(Core::getInitializer<SampleEditor>());

Core::ObjectsPool& sampleEditorPool()
{
    return Core::ObjectsPool::getInstance();
}

} // namespace

SampleEditor::SampleEditor()
{
    Core::getInitializer<SampleEditor>().initialize(true);
    // The nullptr leaves the place after the loading module empty; the two implant modules come
    // last.
    Flavours::addApplicationModules([this](Core::Module* module) { addModule(module); }, nullptr,
                                    new ImplantCatalogModule, new ImplantHandlesModule);
}

SampleEditor::~SampleEditor()
{
    Core::getInitializer<SampleEditor>().uninitialize();
}

void SampleEditor::onStart(bool modulesStarted)
{
    if (modulesStarted)
        setupMode();
    Core::Flavour::onStart(modulesStarted);
}

void SampleEditor::setupMode()
{
    LOGGER_INFO(sample_editor_class_name, "setup UI.");
    auto* orders = sampleEditorPool().find<Ordering::OrdersManager>(true);
    // Kept because the mode may already be on, and then stop must leave it on.
    m_savedPrivateMode = orders->isPrivateMode();
    orders->setPrivateMode(true);

    connect(sampleEditorPool().find<Model::Document>(true), &Model::Document::opened, this,
            &SampleEditor::showDemoMessage);

    auto* window = sampleEditorPool().find<ShellUi::MainWindow>(true);
    m_savedTitleFormat = window->getTitleFormat();
    // Fills only the outer %1: a saved "%1 - %2" becomes "DEMO %1 - %2", whose own placeholders
    // stay open.
    window->setTitleFormat(sample_editor_title_format.arg(m_savedTitleFormat));

    QToolButton* approve = window->getApproveAndUploadButton();
    // Drops all connections of the button's signals, the shell's included, so it has to come
    // before the flavour's own connect.
    approve->disconnect();
    connect(approve, &QToolButton::clicked, this, &SampleEditor::showDemoMessage);
    QAction* save = window->getSaveAction();
    save->disconnect();
    connect(save, &QAction::triggered, this, &SampleEditor::showDemoMessage);

    swapComponentsState();
    window->switchToPage(window->getProgressPage());
    m_setUp = true;
}

void SampleEditor::onStop()
{
    // Only a set-up that ran is undone: otherwise the swap would hide the layout action and the title would be
    // emptied.
    if (m_setUp) {
        LOGGER_INFO(sample_editor_class_name, "restore UI.");
        if (auto* orders = sampleEditorPool().find<Ordering::OrdersManager>(false))
            orders->setPrivateMode(m_savedPrivateMode);
        if (auto* window = sampleEditorPool().find<ShellUi::MainWindow>(false)) {
            window->setTitleFormat(m_savedTitleFormat);
            window->getApproveAndUploadButton()->disconnect();
            window->getSaveAction()->disconnect();
        }
        // The second swap reverses the first: the action gets its own state back and the member is
        // off again.
        swapComponentsState();
        m_setUp = false;
    }
    Core::Flavour::onStop();
}

void SampleEditor::showDemoMessage()
{
    sample_editor_demo_message.exec(sampleEditorPool().find<ShellUi::MainWindow>(true));
}

void SampleEditor::swapComponentsState()
{
    if (auto* window = sampleEditorPool().find<ShellUi::MainWindow>(false))
        m_layoutActionState.swap(window->getAxialCrossSectionalLayoutAction());
}

extern "C" Q_DECL_EXPORT Core::Flavour* createFlavour()
{
    LOGGER_INFO(sample_editor_class_name, "creating flavour.");
    return new SampleEditor;
}
