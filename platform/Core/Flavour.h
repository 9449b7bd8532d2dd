#pragma once

#include "Core/Module.h"
#include "CoreExport.h"

#include <QList>
#include <QObject>

#include <memory>
#include <vector>

namespace Core {

class FlavourLoader;

// A flavour plug-in decides which modules make up the running application. The plug-in exports
//
//     extern "C" Q_DECL_EXPORT Core::Flavour* createFlavour();
//
// whose flavour adds its modules in its constructor. The flavour loader (Core/FlavourLoader.h) starts them, then
// calls onStart; before the flavour is destroyed it calls onStop and stops the modules.
//
// Threads: GUI thread only.
class CORE_EXPORT Flavour : public QObject
{
    Q_OBJECT

public:
    explicit Flavour(QObject* parent = nullptr);
    // Destroys the modules in the reverse order of adding.
    ~Flavour() override;

    // Takes ownership; the order of the calls is the start order. A null module is ignored. Keep no pointer to
    // the module: when it equals a module of the flavour that runs, that running module takes its place.
    void addModule(Module* module);
    QList<Module*> getModules() const;

    // Called after the modules were started; the flag tells whether every module reported success.
    virtual void onStart(bool modulesStarted);
    // Called before the modules are stopped.
    virtual void onStop();

private:
    friend class FlavourLoader;

    std::vector<std::unique_ptr<Module>> m_modules;
};

} // namespace Core
