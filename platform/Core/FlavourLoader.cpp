/*
 * Switches the application from one flavour plug-in to another, driven by the event loop. A
 * request is stored and queued, then runPendingLoad creates the new flavour, moves over the equal
 * running modules, stops the rest and swaps the plug-ins. From there startNextModule and
 * onModuleFinished call each other through queued calls until the modules are through or one
 * fails, and finishLoading ends the load and queues a waiting request. The load number ties each
 * completion to its load, and the sets of running and kept modules decide which modules are
 * stopped and which restarted.
 */
#include "Core/FlavourLoader.h"

#include "Core/CommandLineParser.h"
#include "Core/Flavour.h"
#include "Core/Initializer.h"
#include "Core/ObjectsPool.h"
#include "Core/OpenEventHandler.h"
#include "Core/PathProvider.h"
#include "Core/Settings.h"
#include "Core/internal/PluginFile.h"

#include "Logger/Log.h"

#include <QDir>
#include <QLibrary>
#include <QPointer>

namespace Core {

const std::shared_ptr<const CommandLineOptionDescriptor> flavour_option_descriptor =
    CommandLineParser::declareOption(getInitializer<FlavourLoader>(), {"f", "flavour"}, {"FLAVOUR", "Editor"},
                                     {"Set flavour to load.", "Format: --flavour <FLAVOUR>"}, true);

namespace {

// A list stored in the settings replaces the built-in one as a whole; the two are not merged.
QStringList startDefaultArguments()
{
    const QStringList builtIn = {
        flavour_option_descriptor->getNames().last(), QStringLiteral("SampleEditor"), QStringLiteral("-d"),
        QDir(PathProvider::getApplicationDirectoryPath()).absoluteFilePath(QStringLiteral("SamplePlanning.vantorel"))};
    return Settings::getInstance()
        .getValue(QStringLiteral("Core"), QStringLiteral("DefaultArguments"), builtIn)
        .toStringList();
}

} // namespace

FlavourLoader::FlavourLoader(QObject* parent)
    : QObject(parent), m_parser(new CommandLineParser({}, true, this)), m_openEventHandler(new OpenEventHandler(this))
{
    getInitializer<FlavourLoader>().initialize(true);
    ObjectsPool& pool = ObjectsPool::getInstance();
    pool.add(this, QString::fromLatin1(staticMetaObject.className()), false);
    pool.add(m_parser, QString::fromLatin1(CommandLineParser::staticMetaObject.className()), false);
    pool.add(m_openEventHandler, QString::fromLatin1(OpenEventHandler::staticMetaObject.className()), false);
}

FlavourLoader::~FlavourLoader()
{
    // Finished functions still held by modules become no-ops.
    ++m_loadId;
    // The pool entries are still there while the modules stop, so a module can look the loader or
    // parser up in its onStop. They are erased before QObject deletes the parser and the handler
    // as children.
    unloadCurrent();
    ObjectsPool& pool = ObjectsPool::getInstance();
    pool.erase(m_openEventHandler);
    pool.erase(m_parser);
    pool.erase(this);
    getInitializer<FlavourLoader>().uninitialize();
}

void FlavourLoader::loadFlavour(const QStringList& arguments)
{
    // While a load is queued or running, only the stored list changes. Two requests in a row, A
    // then B, therefore lead to one queued call, which finds B.
    m_pendingArguments = arguments;
    m_hasPendingLoad = true;
    if (m_loading)
        return;
    m_loading = true;
    QMetaObject::invokeMethod(this, &FlavourLoader::runPendingLoad, Qt::QueuedConnection);
}

QStringList FlavourLoader::getArguments() const
{
    return m_arguments;
}

bool FlavourLoader::isLoading() const
{
    return m_loading;
}

QString FlavourLoader::getCurrentFlavourName() const
{
    return m_flavourName;
}

QString FlavourLoader::getFailureReason() const
{
    return m_failureReason;
}

void FlavourLoader::runPendingLoad()
{
    if (m_working || !m_hasPendingLoad)
        return;
    // Cleared before the work starts, so that a request made during this load sets it again and
    // finishLoading sees it.
    m_hasPendingLoad = false;
    m_failureReason.clear();
    m_arguments = m_pendingArguments;
    if (m_arguments.isEmpty() && !m_loadedBefore)
        m_arguments = startDefaultArguments();
    // Set whatever becomes of this load: after a first request that fails, an empty one no longer
    // takes the stored list.
    m_loadedBefore = true;
    // The arguments are replaced before the plug-in is tried, so after a failed load the parser
    // holds the new arguments while the old flavour keeps running.
    m_parser->setArguments(m_arguments, true);

    const QString name = m_parser->getOption(flavour_option_descriptor).value;
    LOGGER_INFO("FlavourLoader", "loading flavour \"" << name.left(64) << "\".");
    QString error;
    std::unique_ptr<QLibrary> library = Internal::loadPlugin("FlavourLoader", name, &error);
    if (!library) {
        const QStringList known = Internal::pluginsExporting("createFlavour");
        m_failureReason =
            QStringLiteral("Cannot load the flavour: %1. ").arg(error) +
            (known.isEmpty()
                 ? QStringLiteral("No flavour is installed in %1.").arg(PathProvider::getApplicationDirectoryPath())
                 : QStringLiteral("Known flavours: %1.").arg(known.join(QStringLiteral(", "))));
        finishLoading(false);
        return;
    }
    using CreateFlavour = Flavour* (*)();
    const auto create = reinterpret_cast<CreateFlavour>(library->resolve("createFlavour"));
    std::unique_ptr<Flavour> flavour(create ? create() : nullptr);
    if (!flavour) {
        LOGGER_ERROR("FlavourLoader", "plug-in " << library->fileName() << " created no flavour.");
        m_failureReason = QStringLiteral("The plug-in of flavour \"%1\" created no flavour.").arg(name);
        // Deleting a QLibrary does not unload it, so this is done by hand.
        library->unload();
        finishLoading(false);
        return;
    }

    m_working = true;
    ++m_loadId;
    // The copy still tells which old modules have to be stopped after the member is cleared and
    // refilled for the new flavour.
    const QSet<Module*> oldRunning = m_runningModules;
    QHash<Module*, std::shared_ptr<QLibrary>> origins;
    m_runningModules.clear();
    m_keptModules.clear();
    if (m_flavour) {
        LOGGER_INFO("FlavourLoader", "stopping flavour " << m_flavourName << '.');
        m_flavour->onStop();
        // Running modules that the new flavour has too carry on in place of the new flavour's objects. Each keeps
        // the plug-in that created it loaded: its data (texts, tables) may live there.
        for (auto& slot : flavour->m_modules) {
            for (auto old = m_flavour->m_modules.begin(); old != m_flavour->m_modules.end(); ++old) {
                Module* candidate = old->get();
                // A module that was never started, because one before it failed, is not carried
                // over; the new flavour's own object is started instead.
                if (!oldRunning.contains(candidate) || m_keptModules.contains(candidate) || !candidate->isEqual(*slot))
                    continue;
                // A module kept before retains its first plug-in; otherwise the current one
                // created it. If a module of flavour A is kept through B into C, its origin stays
                // A's plug-in, while a module that B created gets B's.
                origins.insert(candidate, m_origins.value(candidate, m_library));
                // Destroys the new flavour's equal object and puts the running one in its slot, so
                // the kept module takes its turn in the new flavour's order.
                slot.reset(old->release());
                // Erasing invalidates the iterator, so the search has to end with this match.
                m_flavour->m_modules.erase(old);
                m_keptModules.insert(candidate);
                m_runningModules.insert(candidate);
                break;
            }
        }
        for (auto old = m_flavour->m_modules.rbegin(); old != m_flavour->m_modules.rend(); ++old) {
            if (!oldRunning.contains(old->get()))
                continue;
            LOGGER_INFO("FlavourLoader", "stopping module " << (*old)->metaObject()->className() << '.');
            (*old)->onStop();
        }
        // The old modules are destroyed while their plug-ins are still loaded; the assignments
        // below may drop the last reference to those.
        m_flavour.reset();
    }
    m_origins = origins;
    m_flavour = std::move(flavour);
    // Replacing the pointer unloads the old flavour's plug-in unless an entry in the origins still
    // shares it. The deleter runs when the last holder lets go.
    m_library = std::shared_ptr<QLibrary>(library.release(), [](QLibrary* plugin) {
        plugin->unload();
        delete plugin;
    });
    m_flavourName = name;
    m_nextModule = 0;
    m_modulesSucceeded = true;
    m_working = false;
    startNextModule(m_loadId);
}

void FlavourLoader::startNextModule(unsigned long long loadId)
{
    if (loadId != m_loadId || !m_flavour)
        return;
    // A failure ends the sequence like the end of the list does. With modules A, B and C where B
    // fails, C is not started, the flavour's onStart gets false, and A and B stay marked as
    // running until the next switch or the destructor stops them.
    if (!m_modulesSucceeded || m_nextModule >= static_cast<int>(m_flavour->m_modules.size())) {
        m_flavour->onStart(m_modulesSucceeded);
        finishLoading(m_modulesSucceeded);
        return;
    }

    Module* module = m_flavour->m_modules[static_cast<std::size_t>(m_nextModule++)].get();
    const bool restart = m_keptModules.contains(module);
    // The module may finish at once or later; the next one is started from the event loop either way.
    QPointer<FlavourLoader> self(this);
    // Shared because copies of a std::function copy what it captured: however often the module
    // copies it, one flag counts.
    auto called = std::make_shared<bool>(false);
    FinishedFunction finished = [self, loadId, called](bool success) {
        if (*called) {
            LOGGER_WARN("FlavourLoader", "a module reported its completion twice; ignored.");
            return;
        }
        *called = true;
        if (self)
            QMetaObject::invokeMethod(
                self.data(), [self, loadId, success] { self->onModuleFinished(loadId, success); },
                Qt::QueuedConnection);
    };
    // Marked before the call, so a module that fails its start or has not finished it still gets
    // onStop.
    m_runningModules.insert(module);
    LOGGER_INFO("FlavourLoader", (restart ? "restarting module " : "starting module ")
                                     << module->metaObject()->className() << '.');
    if (restart)
        module->onRestart(finished);
    else
        module->onStart(finished);
}

void FlavourLoader::onModuleFinished(unsigned long long loadId, bool success)
{
    // A completion that arrives after a newer load has begun, or during destruction, carries an
    // old number and is dropped.
    if (loadId != m_loadId)
        return;
    if (!success) {
        m_modulesSucceeded = false;
        LOGGER_ERROR("FlavourLoader", "a module of flavour " << m_flavourName << " failed to start.");
        m_failureReason = QStringLiteral("A module of flavour %1 failed to start.").arg(m_flavourName);
    }
    // Also called after a failure, since startNextModule is what ends the load.
    startNextModule(loadId);
}

void FlavourLoader::finishLoading(bool success)
{
    if (success)
        LOGGER_INFO("FlavourLoader", "flavour " << m_flavourName << " loaded.");
    else
        LOGGER_ERROR("FlavourLoader", "flavour loading failed.");
    // A request made meanwhile runs next; until then the loader still counts as loading.
    m_loading = m_hasPendingLoad;
    if (m_hasPendingLoad)
        QMetaObject::invokeMethod(this, &FlavourLoader::runPendingLoad, Qt::QueuedConnection);
    // Emitted last, when the loading state is settled, so a slot may call loadFlavour. With
    // nothing waiting, that queues a new run; otherwise it replaces the waiting arguments.
    if (success)
        emit loadingCompleted();
    else
        emit loadingFailed();
}

void FlavourLoader::unloadCurrent()
{
    if (!m_flavour)
        return;
    LOGGER_INFO("FlavourLoader", "stopping flavour " << m_flavourName << '.');
    m_flavour->onStop();
    for (auto module = m_flavour->m_modules.rbegin(); module != m_flavour->m_modules.rend(); ++module)
        if (m_runningModules.contains(module->get()))
            (*module)->onStop();
    m_runningModules.clear();
    m_keptModules.clear();
    // The flavour and its modules go before the plug-ins that hold their code.
    m_flavour.reset();
    m_origins.clear();
    m_library.reset();
    m_flavourName.clear();
}

} // namespace Core
