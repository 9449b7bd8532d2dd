#pragma once

#include "Core/Module.h"
#include "CoreExport.h"

#include <QString>

#include <memory>

class QLibrary;

namespace Core {

// A module that stands for a module plug-in loaded by name: at start it loads lib<name>.so from the application
// directory, creates the module through the plug-in's entry function (extern "C" Core::Module* entry()) and hands
// the life cycle on to it. An optional plug-in (required false) that is absent or does not load is skipped with
// success; a required one fails the start. Stopping destroys the module and unloads the plug-in.
//
// Threads: GUI thread only.
class CORE_EXPORT DynamicModuleLoader : public Module
{
    Q_OBJECT

public:
    DynamicModuleLoader(const QString& name, bool required, const QString& entry, QObject* parent = nullptr);
    ~DynamicModuleLoader() override;

    // Equal to a loader of the same plug-in and entry.
    bool isEqual(const Module& other) const override;
    void onStart(FinishedFunction finished) override;
    void onRestart(FinishedFunction finished) override;
    void onStop() override;

    QString getName() const { return m_name; }
    bool isRequired() const { return m_required; }
    QString getEntry() const { return m_entry; }
    // The module created by the plug-in while started; null otherwise.
    Module* getModule() const { return m_module.get(); }

private:
    bool load();
    void unload();

    const QString m_name;
    const bool m_required;
    const QString m_entry;
    std::unique_ptr<QLibrary> m_library;
    std::unique_ptr<Module> m_module;
};

} // namespace Core
