#pragma once

#include "Core/CommandLineOptionDescriptor.h"
#include "CoreExport.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <memory>

class QLibrary;

namespace Core {

class CommandLineParser;
class Flavour;
class Module;
class OpenEventHandler;

// The flavour option: "-f"/"--flavour" with the flavour name; "Editor" when the arguments name none.
CORE_EXPORT extern const std::shared_ptr<const CommandLineOptionDescriptor> flavour_option_descriptor;

// Loads the flavour plug-in that an argument list names and runs its modules.
//
// loadFlavour only records the request: the work runs from the event loop, so loadingCompleted and
// loadingFailed always arrive from the event loop, after exec() started. The flavour name must be letters only
// (it may come from a link); the plug-in is the file lib<Name>.so of the application directory
// (Core/PathProvider.h) and exports createFlavour. Loading a flavour
//   1. loads the new plug-in and creates its flavour (on any failure: loadingFailed, and the current flavour
//      stays as it was);
//   2. calls onStop of the current flavour, stops those of its modules that the new flavour does not have
//      (Module::isEqual) in the reverse order, destroys it and unloads its plug-in;
//   3. starts the new flavour's modules in order, each after the previous one reported completion; a module
//      equal to a running one of the old flavour is kept (with the old plug-in loaded while it lives) and
//      restarted instead; after a module reports failure the rest are not started;
//   4. calls the flavour's onStart with whether every module succeeded, then emits loadingCompleted or
//      loadingFailed.
// A request made while loading runs after the current load; of several such requests the last one counts.
//
// The loader's first request with an empty list (a process started without arguments) takes the list stored in
// the setting "Core"/"DefaultArguments" instead, as if it had been typed: by default the sample editor on the
// sample planning beside the program ("--flavour SampleEditor -d <application directory>/SamplePlanning.vantorel").
// Later empty requests (a link that named nothing usable) keep the "Editor" default of the flavour option.
//
// The loader publishes itself as "Core::FlavourLoader", the parser of the current arguments as
// "Core::CommandLineParser" and an open-event handler as "Core::OpenEventHandler" in the objects pool for its
// whole life. Destroying it stops and unloads the current flavour.
//
// Threads: GUI thread only.
class CORE_EXPORT FlavourLoader : public QObject
{
    Q_OBJECT

public:
    explicit FlavourLoader(QObject* parent = nullptr);
    ~FlavourLoader() override;

    // Arguments without the program path.
    void loadFlavour(const QStringList& arguments);

    // The arguments of the last load (the stored default list for a first, empty request).
    QStringList getArguments() const;
    bool isLoading() const;
    // The flavour that runs (or is being started); empty when none.
    QString getCurrentFlavourName() const;
    // Why the last load failed, for the user: a name that is no flavour here comes with the names of the flavours
    // of the application directory. Empty after a load that succeeded.
    QString getFailureReason() const;

signals:
    void loadingCompleted();
    void loadingFailed();

private:
    void runPendingLoad();
    void startNextModule(unsigned long long loadId);
    void onModuleFinished(unsigned long long loadId, bool success);
    void finishLoading(bool success);
    void unloadCurrent();

    CommandLineParser* m_parser;
    OpenEventHandler* m_openEventHandler;
    QStringList m_arguments;
    QStringList m_pendingArguments;
    bool m_hasPendingLoad = false;
    bool m_loading = false;
    bool m_working = false;
    bool m_loadedBefore = false;

    QString m_flavourName;
    QString m_failureReason;
    std::unique_ptr<Flavour> m_flavour;
    // The plug-in of the current flavour, unloaded when the last object it created is gone.
    std::shared_ptr<QLibrary> m_library;
    // The plug-ins of earlier flavours whose modules were kept.
    QHash<Module*, std::shared_ptr<QLibrary>> m_origins;
    // Modules of the current flavour that were started and not stopped since.
    QSet<Module*> m_runningModules;
    // Modules kept from the previous flavour: restarted instead of started.
    QSet<Module*> m_keptModules;
    int m_nextModule = 0;
    bool m_modulesSucceeded = true;
    unsigned long long m_loadId = 0;
};

} // namespace Core
