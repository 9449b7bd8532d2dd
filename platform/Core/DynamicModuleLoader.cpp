/*
 * Puts a module that lives in a plug-in behind the ordinary module life cycle. A start loads the
 * library, resolves the entry function and creates the inner module, and the three life cycle
 * calls are then passed on to it. The library has to outlive the module it created, so both are
 * released together in unload, which a stop, a failed creation and the destructor share.
 */
#include "Core/DynamicModuleLoader.h"

#include "Core/internal/PluginFile.h"

#include "Logger/Log.h"

#include <QFileInfo>
#include <QLibrary>

namespace Core {

DynamicModuleLoader::DynamicModuleLoader(const QString& name, bool required, const QString& entry, QObject* parent)
    : Module(parent), m_name(name), m_required(required), m_entry(entry)
{
}

DynamicModuleLoader::~DynamicModuleLoader()
{
    unload();
}

bool DynamicModuleLoader::isEqual(const Module& other) const
{
    const auto* loader = qobject_cast<const DynamicModuleLoader*>(&other);
    // The required flag plays no part: loaders that differ only in it are equal.
    return loader && loader->m_name == m_name && loader->m_entry == m_entry;
}

bool DynamicModuleLoader::load()
{
    if (m_module)
        return true;
    // An absent optional plug-in is told apart here, so that it is logged as information and not
    // as an error.
    if (!m_required && Internal::isPluginName(m_name) && !QFileInfo(Internal::pluginPath(m_name)).exists()) {
        LOGGER_INFO("DynamicModuleLoader", "optional module " << m_name << " is not installed.");
        return false;
    }
    m_library = Internal::loadPlugin("DynamicModuleLoader", m_name);
    if (!m_library)
        return false;
    using CreateModule = Module* (*)();
    const auto create = reinterpret_cast<CreateModule>(m_library->resolve(m_entry.toLatin1().constData()));
    m_module.reset(create ? create() : nullptr);
    if (!m_module) {
        LOGGER_ERROR("DynamicModuleLoader", "plug-in " << m_name << " created no module through " << m_entry << '.');
        unload();
        return false;
    }
    return true;
}

void DynamicModuleLoader::unload()
{
    // The module's destructor and virtual table are code of the library, so the module goes first.
    m_module.reset();
    if (m_library)
        m_library->unload();
    m_library.reset();
}

void DynamicModuleLoader::onStart(FinishedFunction finished)
{
    if (!load()) {
        // A skipped optional plug-in reports true, a required one false. Once the module exists,
        // its own result is passed on unchanged, even for an optional plug-in.
        finished(!m_required);
        return;
    }
    m_module->onStart(std::move(finished));
}

void DynamicModuleLoader::onRestart(FinishedFunction finished)
{
    // Nothing is loaded after a skipped start or a stop, so a restart tries the plug-in again.
    if (!m_module) {
        onStart(std::move(finished));
        return;
    }
    m_module->onRestart(std::move(finished));
}

void DynamicModuleLoader::onStop()
{
    if (m_module)
        m_module->onStop();
    unload();
}

} // namespace Core
