/*
 * Puts one saver into the application's object pool at start and takes it out at stop; a restart
 * leaves the pooled saver as it is and only reports completion.
 */
#include "Saving/SavingModule.h"

#include "Saving/Saver.h"

#include "Core/ObjectsPool.h"
#include "Logger/Log.h"

#include <memory>

namespace {
const char* const kSavingModuleClassName = "SavingModule";
const char* const kSaverName = "Saving::ISaver";
} // namespace

SavingModule::SavingModule() = default;

SavingModule::~SavingModule() = default;

void SavingModule::onStart(Core::FinishedFunction finished)
{
    LOGGER_INFO(kSavingModuleClassName, "starting.");
    // Held by the unique_ptr until add() has accepted it: release() runs only on success, so a
    // refused saver is destroyed at the end of this method.
    auto saver = std::make_unique<Saving::Saver>();
    // The pool owns the saver from here: erasing the entry destroys it. A saver already published stays.
    if (Core::ObjectsPool::getInstance().add(
            Core::ObjectsPool::Entry(static_cast<Saving::ISaver*>(saver.get()), saver.get()),
            QString::fromLatin1(kSaverName), true))
        saver.release();
    LOGGER_INFO(kSavingModuleClassName, "started.");
    finished(true);
}

void SavingModule::onRestart(Core::FinishedFunction finished)
{
    LOGGER_INFO(kSavingModuleClassName, "restarting.");
    LOGGER_INFO(kSavingModuleClassName, "restarted.");
    finished(true);
}

void SavingModule::onStop()
{
    LOGGER_INFO(kSavingModuleClassName, "stopping.");
    Core::ObjectsPool& pool = Core::ObjectsPool::getInstance();
    // No pointer is kept from the start, so the entry is looked up again by the name it was added
    // under.
    pool.erase(pool.find(QString::fromLatin1(kSaverName), false));
    LOGGER_INFO(kSavingModuleClassName, "stopped.");
}
