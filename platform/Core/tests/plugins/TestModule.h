#pragma once

#include "CoreTestModulesExport.h"

#include "Core/Module.h"

#include <QString>

namespace CoreTest {

// A module of the test flavours. It writes its life cycle into the journal that the test publishes in the
// objects pool as "CoreTestJournal" ("A start", "A finished", "A restart", "A stop", ...). The journal's
// property "failingModule" names a module that reports failure; "asynchronousModules" lists modules that report
// their completion later, from the event loop.
class CORETESTMODULES_EXPORT TestModule : public Core::Module
{
    Q_OBJECT

public:
    explicit TestModule(const QString& name);
    ~TestModule() override;

    bool isEqual(const Core::Module& other) const override;
    void onStart(Core::FinishedFunction finished) override;
    void onRestart(Core::FinishedFunction finished) override;
    void onStop() override;

private:
    void complete(const Core::FinishedFunction& finished);

    QString m_name;
};

CORETESTMODULES_EXPORT void record(const QString& event);

} // namespace CoreTest
