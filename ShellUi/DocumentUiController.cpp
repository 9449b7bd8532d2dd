#include "ShellUi/DocumentUiController.h"

#include "ShellUi/MainWindow.h"

#include "Core/ObjectsPool.h"
#include "Logger/Log.h"
#include "Model/Document.h"
#include "Model/ObjectIndex.h"

namespace ShellUi {

DocumentUiController::DocumentUiController()
    : QObject(nullptr), document(Core::ObjectsPool::getInstance().find<Model::Document>(true)),
      mainWindow(Core::ObjectsPool::getInstance().find<MainWindow>(true))
{
}

DocumentUiController::~DocumentUiController()
{
    if (document->isOpened())
        LOGGER_FATAL_ABORT("DocumentUiController", "deleting controller of not closed document!");
    // One object at a time through the index's own removal, so that every listener drops what it shows.
    Core::ObjectsPool::getInstance().find<Model::ObjectIndex>(true)->clear();
    mainWindow->removeNotificationWidgets();
}

} // namespace ShellUi
