/*
 * Holds the modules of a flavour in start order as their sole owner, with start and stop hooks
 * that do nothing by default.
 */
#include "Core/Flavour.h"

#include "Logger/Log.h"

namespace Core {

Flavour::Flavour(QObject* parent) : QObject(parent) {}

Flavour::~Flavour()
{
    // A vector promises no order for destroying its elements, so they are taken off the end one by
    // one.
    while (!m_modules.empty())
        m_modules.pop_back();
}

void Flavour::addModule(Module* module)
{
    if (!module) {
        LOGGER_WARN("Flavour", "null module ignored.");
        return;
    }
    // The flavour alone owns its modules.
    module->setParent(nullptr);
    m_modules.emplace_back(module);
}

QList<Module*> Flavour::getModules() const
{
    QList<Module*> modules;
    for (const auto& module : m_modules)
        modules.append(module.get());
    return modules;
}

void Flavour::onStart(bool) {}

void Flavour::onStop() {}

} // namespace Core
