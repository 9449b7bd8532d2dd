#include "TestModule.h"

#include "Core/Flavour.h"

#include <QtGlobal>

namespace {

// Two plug-ins are built from this file: the test flavour with modules A, B, C and, with OTHER_FLAVOUR, another
// one with modules A and D.
class TestFlavour : public Core::Flavour
{
public:
    TestFlavour()
    {
#ifdef OTHER_FLAVOUR
        addModule(new CoreTest::TestModule(QStringLiteral("A")));
        addModule(new CoreTest::TestModule(QStringLiteral("D")));
#else
        addModule(new CoreTest::TestModule(QStringLiteral("A")));
        addModule(new CoreTest::TestModule(QStringLiteral("B")));
        addModule(new CoreTest::TestModule(QStringLiteral("C")));
#endif
    }

    void onStart(bool modulesStarted) override
    {
        CoreTest::record(QStringLiteral("%1 start %2").arg(name(), modulesStarted ? "true" : "false"));
        Core::Flavour::onStart(modulesStarted);
    }

    void onStop() override
    {
        CoreTest::record(name() + " stop");
        Core::Flavour::onStop();
    }

private:
    static QString name()
    {
#ifdef OTHER_FLAVOUR
        return QStringLiteral("other flavour");
#else
        return QStringLiteral("flavour");
#endif
    }
};

} // namespace

extern "C" Q_DECL_EXPORT Core::Flavour* createFlavour()
{
    return new TestFlavour;
}
