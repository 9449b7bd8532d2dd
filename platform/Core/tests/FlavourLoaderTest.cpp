/*
 * Runs the flavour loader on small test plug-ins and checks the order in which modules and
 * flavours start, restart and stop. The plug-ins report to a Journal that the fixture puts into
 * the objects pool, and the loader's own signals are recorded in the same list, so one comparison
 * covers both. Properties set on the journal before loading choose which modules finish later or
 * fail. Loading runs from the event loop, so the tests spin it until an outcome arrives. The last
 * tests use DynamicModuleLoader directly.
 */
#include "testsupport/EventLoop.h"
#include "testsupport/LogCapture4cplus.h"
#include "testsupport/TempDir.h"

#include "Core/CommandLineParser.h"
#include "Core/DynamicModuleLoader.h"
#include "Core/FlavourLoader.h"
#include "Core/ObjectsPool.h"
#include "Core/PathProvider.h"
#include "Core/Settings.h"

#include <QDir>
#include <QRegularExpression>
#include <QStringList>
#include <QThread>
#include <QVariant>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// Receives the life cycle that the test plug-ins write (see plugins/TestModule.h).
class Journal : public QObject
{
    Q_OBJECT

public:
    // Invokable, so that it can be called by name through Qt's meta-object system without this
    // class's declaration.
    Q_INVOKABLE void record(const QString& event) { events.append(event); }

    QStringList events;
};

class FlavourLoaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Core::PathProvider::setApplicationDirectoryPath(QStringLiteral(CORE_TEST_PLUGIN_DIRECTORY));
        // Added under a fixed name, by which it can be looked up. The journal is a member of the
        // fixture, so TearDown must take it out of the pool before it is destroyed.
        ASSERT_TRUE(Core::ObjectsPool::getInstance().add(&journal, QStringLiteral("CoreTestJournal"), false));
    }

    void TearDown() override
    {
        // First, because destroying the loader stops the flavour and its modules, and they still
        // write to the journal then.
        loader.reset();
        Core::ObjectsPool::getInstance().erase(&journal);
        Core::PathProvider::setApplicationDirectoryPath(QString());
    }

    void createLoader()
    {
        loader = std::make_unique<Core::FlavourLoader>();
        QObject::connect(loader.get(), &Core::FlavourLoader::loadingCompleted, [this] {
            journal.record(QStringLiteral("completed"));
            // The level is 0 when no event loop is running, so a value above 0 shows that the
            // signal came from inside one.
            signalLoopLevel = QThread::currentThread()->loopLevel();
            outcome = true;
        });
        QObject::connect(loader.get(), &Core::FlavourLoader::loadingFailed, [this] {
            journal.record(QStringLiteral("failed"));
            signalLoopLevel = QThread::currentThread()->loopLevel();
            outcome = false;
        });
    }

    // Loads and waits for the outcome.
    std::optional<bool> load(const QStringList& arguments)
    {
        // Without this, the outcome of an earlier load would end the wait at once. The result
        // stays empty when no signal comes.
        outcome.reset();
        loader->loadFlavour(arguments);
        TestSupport::runEventLoopUntil([this] { return outcome.has_value(); });
        return outcome;
    }

    Journal journal;
    std::unique_ptr<Core::FlavourLoader> loader;
    std::optional<bool> outcome;
    // Stays -1 until a signal has arrived.
    int signalLoopLevel = -1;
};

} // namespace

TEST_F(FlavourLoaderTest, StartsModulesInOrderAndStopsThemInReverse)
{
    // B reports its end later than its start call returns; C must wait for it, so the order below
    // is the same as with modules that finish at once.
    journal.setProperty("asynchronousModules", QStringList{"B"});
    createLoader();
    EXPECT_EQ(Core::ObjectsPool::getInstance().find(QStringLiteral("Core::FlavourLoader"), false), loader.get());

    // Called directly and not through load(), to see the state before the event loop has run:
    // nothing started, but loading already reported.
    loader->loadFlavour({"--flavour", "CoreTestFlavour"});
    EXPECT_TRUE(journal.events.isEmpty()) << "the work runs from the event loop";
    EXPECT_TRUE(loader->isLoading());

    ASSERT_TRUE(TestSupport::runEventLoopUntil([this] { return outcome.has_value(); }));
    EXPECT_TRUE(*outcome);
    EXPECT_GT(signalLoopLevel, 0) << "the signal arrives inside a running event loop";
    EXPECT_EQ(journal.events, (QStringList{"A start", "A finished", "B start", "B finished", "C start", "C finished",
                                           "flavour start true", "completed"}));
    EXPECT_FALSE(loader->isLoading());
    EXPECT_EQ(loader->getCurrentFlavourName(), "CoreTestFlavour");
    EXPECT_EQ(loader->getArguments(), (QStringList{"--flavour", "CoreTestFlavour"}));

    journal.events.clear();
    loader.reset();
    // The reverse of the start order, with the flavour before its modules, so each one stops while
    // those started before it still run.
    EXPECT_EQ(journal.events, (QStringList{"flavour stop", "C stop", "B stop", "A stop"}));
    EXPECT_EQ(Core::ObjectsPool::getInstance().find(QStringLiteral("Core::FlavourLoader"), false), nullptr);
}

TEST_F(FlavourLoaderTest, ReloadRestartsSharedModulesAndStopsTheOthers)
{
    createLoader();
    ASSERT_EQ(load({"-f", "CoreTestFlavour"}), std::optional<bool>(true));
    journal.events.clear();

    ASSERT_EQ(load({"-f", "CoreTestOtherFlavour"}), std::optional<bool>(true));
    // A belongs to both flavours: it is not stopped, but restarted in its turn. B and C are only
    // in the old flavour and stop in reverse order before that; D is new and starts after A.
    EXPECT_EQ(journal.events, (QStringList{"flavour stop", "C stop", "B stop", "A restart", "A finished", "D start",
                                           "D finished", "other flavour start true", "completed"}));
    EXPECT_EQ(loader->getCurrentFlavourName(), "CoreTestOtherFlavour");

    journal.events.clear();
    loader.reset();
    EXPECT_EQ(journal.events, (QStringList{"other flavour stop", "D stop", "A stop"}));
}

TEST_F(FlavourLoaderTest, ModuleFailureEndsLoadingWithFailure)
{
    journal.setProperty("failingModule", "B");
    createLoader();
    EXPECT_EQ(load({"--flavour", "CoreTestFlavour"}), std::optional<bool>(false));
    // After B fails, C is not started, and the flavour itself is still called, with false, before
    // the signal goes out.
    EXPECT_EQ(journal.events,
              (QStringList{"A start", "A finished", "B start", "B failed", "flavour start false", "failed"}));
    EXPECT_GT(signalLoopLevel, 0);

    journal.events.clear();
    loader.reset();
    // The failed B is stopped as well, since its start was called; C never started and does not
    // appear.
    EXPECT_EQ(journal.events, (QStringList{"flavour stop", "B stop", "A stop"}));
}

TEST_F(FlavourLoaderTest, RefusedOrUnknownFlavourLoadsNothingAndSaysWhichFlavoursThereAre)
{
    // Five names break the rule of letters only: by a path, a space, a digit, an absolute path and
    // by being empty. "Unknown" keeps it but has no file, so it gets the other reason.
    const QStringList names = {"../CoreTestFlavour", "CoreTest Flavour", "CoreTestFlavour2", "/tmp/x", "Unknown", ""};
    createLoader();
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        journal.events.clear();
        EXPECT_EQ(load({"--flavour", name}), std::optional<bool>(false));
        EXPECT_EQ(journal.events, QStringList{"failed"});
        EXPECT_GT(signalLoopLevel, 0);
        EXPECT_TRUE(loader->getCurrentFlavourName().isEmpty());

        const QString reason = loader->getFailureReason();
        EXPECT_TRUE(reason.startsWith(QStringLiteral("Cannot load the flavour: "))) << reason.toStdString();
        const bool lettersOnly = QRegularExpression(QStringLiteral("^[A-Za-z]+$")).match(name).hasMatch();
        const QString cause = lettersOnly ? QStringLiteral("\"%1\" is not known").arg(name)
                                          : QStringLiteral("the name \"%1\" is refused (letters only)").arg(name);
        EXPECT_TRUE(reason.contains(cause)) << reason.toStdString();
        // The plug-ins that export createFlavour, read from their files: not the module plug-in, not the
        // libraries beside them.
        const QString marker = QStringLiteral("Known flavours: ");
        ASSERT_TRUE(reason.endsWith('.') && reason.contains(marker)) << reason.toStdString();
        // Takes the list after the marker and drops the closing full stop: "Known flavours: A, B."
        // gives "A" and "B". Whole names are compared then, so "Core" is not found inside
        // "CoreTestFlavour".
        const QStringList known = reason.mid(reason.indexOf(marker) + marker.size()).chopped(1).split(", ");
        EXPECT_TRUE(known.contains(QStringLiteral("CoreTestFlavour"))) << reason.toStdString();
        EXPECT_TRUE(known.contains(QStringLiteral("CoreTestOtherFlavour"))) << reason.toStdString();
        EXPECT_FALSE(known.contains(QStringLiteral("CoreTestModulePlugin"))) << reason.toStdString();
        EXPECT_FALSE(known.contains(QStringLiteral("Core"))) << reason.toStdString();
    }
    // The refusals leave the loader usable, and a load that succeeds clears the reason of the last
    // failure.
    EXPECT_EQ(load({"--flavour", "CoreTestFlavour"}), std::optional<bool>(true));
    EXPECT_EQ(loader->getFailureReason(), QString());
}

TEST_F(FlavourLoaderTest, ArgumentsWithoutFlavourAskForEditor)
{
    createLoader();
    TestSupport::LogCapture4cplus log;
    // Without a flavour option the option's default, "Editor", is asked for. This load fails, yet
    // the log shows the name that was tried, and the arguments are kept as given.
    EXPECT_EQ(load({"-d", "/tmp/planning.vantorel"}), std::optional<bool>(false)) << "no Editor plug-in here";
    EXPECT_TRUE(log.contains("FlavourLoader: loading flavour \"Editor\"."));
    EXPECT_EQ(loader->getArguments(), (QStringList{"-d", "/tmp/planning.vantorel"}));
}

TEST_F(FlavourLoaderTest, StartWithoutArgumentsTakesTheStoredDefaultList)
{
    const TestSupport::TempDir folder;
    Core::Settings& settings = Core::Settings::getInstance();
    settings.setFilePath(QString::fromStdString(folder.file("settings.ini").string()));
    // This list stands in for the missing arguments of the first request, and it becomes what
    // getArguments() and the parser in the pool report.
    settings.setValue("Core", "DefaultArguments", QStringList{"-f", "CoreTestFlavour"}, true);
    createLoader();

    EXPECT_EQ(load({}), std::optional<bool>(true));
    EXPECT_EQ(loader->getCurrentFlavourName(), "CoreTestFlavour");
    EXPECT_EQ(loader->getArguments(), (QStringList{"-f", "CoreTestFlavour"}));
    const auto* parser = Core::ObjectsPool::getInstance().find<Core::CommandLineParser>(true);
    EXPECT_EQ(parser->getOption(Core::flavour_option_descriptor).value, "CoreTestFlavour");

    // Only the process's first request stands for a start without arguments; a later empty one names no flavour.
    TestSupport::LogCapture4cplus log;
    EXPECT_EQ(load({}), std::optional<bool>(false));
    EXPECT_TRUE(log.contains("FlavourLoader: loading flavour \"Editor\"."));
    EXPECT_EQ(loader->getCurrentFlavourName(), "CoreTestFlavour");
    // The settings are shared by the whole process, so they must let go of the file before its
    // temporary folder is deleted.
    settings.setFilePath(QString());
}

TEST_F(FlavourLoaderTest, BuiltInDefaultListOpensTheSampleBesideTheProgramInTheSampleEditor)
{
    const TestSupport::TempDir folder;
    Core::Settings::getInstance().setFilePath(QString::fromStdString(folder.file("settings.ini").string()));
    createLoader();
    // Nothing is stored in the new settings file, so the built-in list is used. The load fails for
    // want of the plug-in, but the arguments it was tried with can still be read.
    EXPECT_EQ(load({}), std::optional<bool>(false)) << "no SampleEditor plug-in here";
    EXPECT_EQ(loader->getArguments(), (QStringList{"--flavour", "SampleEditor", "-d",
                                                   QDir(QStringLiteral(CORE_TEST_PLUGIN_DIRECTORY))
                                                       .absoluteFilePath(QStringLiteral("SamplePlanning.vantorel"))}));
    Core::Settings::getInstance().setFilePath(QString());
}

TEST_F(FlavourLoaderTest, FailedReloadKeepsTheRunningFlavour)
{
    createLoader();
    ASSERT_EQ(load({"-f", "CoreTestFlavour"}), std::optional<bool>(true));
    journal.events.clear();

    EXPECT_EQ(load({"-f", "Missing"}), std::optional<bool>(false));
    // No "flavour stop" comes before "failed": the new flavour's absence is noticed before
    // anything of the running one is stopped.
    EXPECT_EQ(journal.events, QStringList{"failed"});
    EXPECT_EQ(loader->getCurrentFlavourName(), "CoreTestFlavour");
}

TEST_F(FlavourLoaderTest, RequestDuringLoadingRunsAfterIt)
{
    journal.setProperty("asynchronousModules", QStringList{"A", "B", "C", "D"});
    createLoader();
    int completions = 0;
    QObject::connect(loader.get(), &Core::FlavourLoader::loadingCompleted, [&completions] { ++completions; });
    loader->loadFlavour({"-f", "CoreTestFlavour"});
    // Waits until the first module has begun, so that the second request surely falls into a
    // running load.
    ASSERT_TRUE(TestSupport::runEventLoopUntil([this] { return journal.events.contains("A start"); }));
    loader->loadFlavour({"-f", "CoreTestOtherFlavour"});

    // Both requests must complete. Waiting for the fixture's outcome would end at the first one.
    ASSERT_TRUE(TestSupport::runEventLoopUntil([&completions] { return completions == 2; }));
    EXPECT_EQ(loader->getCurrentFlavourName(), "CoreTestOtherFlavour");
    // indexOf() finds the first "completed": it follows the first flavour's start directly and
    // precedes that flavour's stop, so the second request neither cut the first short nor ran into
    // it.
    EXPECT_EQ(journal.events.indexOf("completed"), journal.events.indexOf("flavour start true") + 1);
    EXPECT_LT(journal.events.indexOf("completed"), journal.events.indexOf("flavour stop"));
    EXPECT_FALSE(loader->isLoading());
}

TEST_F(FlavourLoaderTest, DynamicModuleLoaderRunsThePluginModule)
{
    Core::DynamicModuleLoader present(QStringLiteral("CoreTestModulePlugin"), true, QStringLiteral("createModule"));
    std::optional<bool> started;
    present.onStart([&started](bool success) { started = success; });
    // Checked right after the call, with no event loop run: this module reports its start before
    // onStart() returns.
    EXPECT_EQ(started, std::optional<bool>(true));
    ASSERT_NE(present.getModule(), nullptr);
    present.onStop();
    EXPECT_EQ(present.getModule(), nullptr);
    EXPECT_EQ(journal.events, (QStringList{"P start", "P finished", "P stop"}));
}

TEST_F(FlavourLoaderTest, DynamicModuleLoaderReportsAbsentPluginByFlag)
{
    struct Case
    {
        QString name;
        bool required;
        QString entry;
        bool expected;
    };
    // The flag alone decides how an absent plug-in, or one without the entry function, is
    // reported: a module that is not required counts as started, a required one as failed. A
    // refused name is treated like an absent file.
    const Case cases[] = {
        {"Debug", false, "createModule", true},
        {"Debug", true, "createModule", false},
        {"../Debug", true, "createModule", false},
        {"CoreTestModulePlugin", true, "noSuchEntry", false},
        {"CoreTestModulePlugin", false, "noSuchEntry", true},
    };
    for (const Case& c : cases) {
        Core::DynamicModuleLoader loader(c.name, c.required, c.entry);
        std::optional<bool> started;
        loader.onStart([&started](bool success) { started = success; });
        EXPECT_EQ(started, std::optional<bool>(c.expected)) << c.name.toStdString();
        // Stopping is allowed although no module was made.
        loader.onStop();
    }
    // Holds for the plug-in that exists too: without its entry function no module of it ran.
    EXPECT_TRUE(journal.events.isEmpty());
}

TEST(DynamicModuleLoader, EqualOnlyToLoaderOfSamePlugin)
{
    const Core::DynamicModuleLoader debug("Debug", false, "createModule");
    // The two differ in the flag only, which does not count; a different name does.
    EXPECT_TRUE(debug.isEqual(Core::DynamicModuleLoader("Debug", true, "createModule")));
    EXPECT_FALSE(debug.isEqual(Core::DynamicModuleLoader("Scripting", false, "createModule")));
}

#include "FlavourLoaderTest.moc"
