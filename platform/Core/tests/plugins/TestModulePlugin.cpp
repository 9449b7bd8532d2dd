#include "TestModule.h"

#include <QtGlobal>

// A module plug-in for the dynamic module loader.
extern "C" Q_DECL_EXPORT Core::Module* createModule()
{
    return new CoreTest::TestModule(QStringLiteral("P"));
}
