/*
 * Takes a SavingModule through start, restart and stop, checking after each step what the shared
 * ObjectsPool holds under "Saving::ISaver". The pool outlasts each test, so a saver left behind
 * would fail the next check that expects none.
 */
#include "Saving/SavingModule.h"

#include "Saving/ISaver.h"

#include "Core/ObjectsPool.h"
#include "testsupport/LogCapture4cplus.h"

#include <QPointer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A missing entry and an object of another type both give nullptr, as qobject_cast passes null
// through.
Saving::ISaver* publishedSaver()
{
    return qobject_cast<Saving::ISaver*>(
        Core::ObjectsPool::getInstance().find(QStringLiteral("Saving::ISaver"), false));
}

TEST(SavingModule, PublishesTheSaverFromStartToStop)
{
    SavingModule module;
    EXPECT_STREQ("SavingModule", module.metaObject()->className());
    TestSupport::LogCapture4cplus log;
    std::vector<bool> results;
    const auto finished = [&results](bool success) { results.push_back(success); };
    EXPECT_EQ(nullptr, publishedSaver()) << "nothing before the start";

    module.onStart(finished);
    Saving::ISaver* saver = publishedSaver();
    ASSERT_NE(nullptr, saver);
    const auto entry = Core::ObjectsPool::getInstance().findEntry(QStringLiteral("Saving::ISaver"), false);
    EXPECT_EQ(static_cast<void*>(saver), entry.first) << "the entry carries the interface";
    // QPointer clears itself when its object is destroyed, so it can tell deletion from mere
    // removal from the pool.
    QPointer<QObject> object(entry.second);

    module.onRestart(finished);
    EXPECT_EQ(saver, publishedSaver()) << "a restart keeps the saver";

    module.onStop();
    EXPECT_EQ(nullptr, publishedSaver());
    EXPECT_TRUE(object.isNull()) << "the pool owned the saver";

    // onStop takes no callback, so three calls give two results but six log messages.
    EXPECT_EQ((std::vector<bool>{true, true}), results);
    EXPECT_EQ(
        (std::vector<std::string>{"SavingModule: starting.", "SavingModule: started.", "SavingModule: restarting.",
                                  "SavingModule: restarted.", "SavingModule: stopping.", "SavingModule: stopped."}),
        log.messages());
}

TEST(SavingModule, AStopWithoutStartChangesNothing)
{
    SavingModule module;
    module.onStop();
    EXPECT_EQ(nullptr, publishedSaver());
}

} // namespace
