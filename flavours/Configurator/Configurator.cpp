#include "Configurator.h"

#include "UsageTrace/Settings.h"

#include "Core/FlavourLoader.h"
#include "Core/ObjectsPool.h"
#include "Core/Translations.h"
#include "Logger/Log.h"

#include <QCoreApplication>

void Configurator::onStart(bool /*modulesStarted*/)
{
    UsageTrace::Settings::setLoggingEnabled(true);
    Core::Translations::getInstance().setAutoDetectedTranslation();
    // By name, not by member pointer: the connection outlives this plug-in, which the loader unloads before it
    // is destroyed, and a member-pointer connection would call into the unloaded code when it is removed.
    connect(Core::ObjectsPool::getInstance().find<Core::FlavourLoader>(true), SIGNAL(loadingCompleted()),
            QCoreApplication::instance(), SLOT(quit()));
}

extern "C" Q_DECL_EXPORT Core::Flavour* createFlavour()
{
    LOGGER_INFO("Configurator", "creating flavour.");
    return new Configurator;
}
