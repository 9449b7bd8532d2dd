#include "ShellUi/MainController.h"

#include "Logger/Log.h"

namespace ShellUi {

MainController::MainController(QObject* parent) : QObject(parent)
{
    LOGGER_DEBUG("MainController", "created.");
}

MainController::~MainController()
{
    LOGGER_DEBUG("MainController", "destroyed.");
}

} // namespace ShellUi
