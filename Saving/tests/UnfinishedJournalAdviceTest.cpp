// The advice of a save refused for the journal of an unfinished write beside the planning: one the saver can follow.
#include "PlanningFixture.h"

#include "Saving/Saver.h"

#include "Loading/Loading.h"
#include "Model/Document.h"
#include "testsupport/FileModes.h"
#include "testsupport/InterruptedWrite.h"

#include <QString>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

void writeJournalAdviceBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A colleague's journal of the planning's own unfinished write, left in a shared folder whose sticky bit keeps others
// from removing it, beside the planning that its owner opened (recovered, with the journal staying).
class UnfinishedJournalAdvice : public testing::Test
{
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root to give the planning to another user (chown)";
        const TestSupport::InterruptedWrite own = TestSupport::interruptWrite(file());
        writeJournalAdviceBytes(file(), own.database);
        writeJournalAdviceBytes(journal(), own.journal);
        TestSupport::setModeOf(file(), 0644);
        TestSupport::setModeOf(journal(), 0644);
        ASSERT_TRUE(TestSupport::giveToAnotherUser(file()));
        TestSupport::setModeOf(folder(), 01777);
        {
            const TestSupport::ActingAsAnotherUser colleague;
            ASSERT_TRUE(colleague.isActing());
            if (!std::ifstream(file()).is_open())
                GTEST_SKIP() << "the temporary folder's parents are closed to other users";
        }
        const TestSupport::ActingAsAnotherUser owner;
        const auto opening = std::make_shared<SavingTest::ScriptedProgress>();
        ASSERT_TRUE(Loading::load(planning.project.path(), document, opening))
            << opening->getErrorMessage().toStdString();
        ASSERT_TRUE(std::filesystem::exists(journal())) << "the planning's owner could not remove the journal";
    }
    void TearDown() override
    {
        document.setClosed();
        TestSupport::setModeOf(folder(), 0755);
    }

    std::filesystem::path file() const { return planning.project.path().toStdString(); }
    std::filesystem::path journal() const { return file().string() + "-journal"; }
    std::filesystem::path folder() const { return planning.project.folder().path(); }
    // A save of the document opened, by the planning's owner or by root, the journal's owner; false with its cause.
    bool save(bool byPlanningsOwner, QString& o_cause)
    {
        const auto progress = std::make_shared<SavingTest::ScriptedProgress>();
        Saving::Saver saver;
        bool saved = false;
        if (byPlanningsOwner) {
            const TestSupport::ActingAsAnotherUser owner;
            saved = saver.save(planning.project.path(), document, progress);
        } else {
            saved = saver.save(planning.project.path(), document, progress);
        }
        o_cause = progress->getErrorMessage();
        return saved;
    }

    SavingTest::PlanningFixture planning;
    Model::Document document;
};

// The planning's owner is told that only the journal's owner can move it away, naming them; the journal's owner, who
// may remove it, is told to move it away. Neither save replaces the planning or leaves anything beside it.
TEST_F(UnfinishedJournalAdvice, OnlyWhoMayRemoveTheJournalIsAdvisedToMoveItAway)
{
    const passwd* root = ::getpwuid(0);
    ASSERT_TRUE(root && root->pw_name);
    const QString shownJournal = QString::fromStdString(journal().string());
    const struct
    {
        const char* name;
        bool byPlanningsOwner;
        QString cause;
    } cases[] = {
        {"the planning's owner", true,
         QStringLiteral("%1 beside the planning %2 holds an unfinished change, which opening the planning would apply "
                        "to it, and only %3, its owner, can move it away: ask them to, then save again.")
             .arg(shownJournal, planning.project.path(), QString::fromLocal8Bit(root->pw_name))},
        {"the journal's owner", false,
         QStringLiteral("%1 beside the planning %2 holds an unfinished change, which opening the planning would apply "
                        "to it. Move that file away, then save again.")
             .arg(shownJournal, planning.project.path())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TestSupport::EntryState planningBefore = TestSupport::stateOf(file());
        const std::vector<std::string> entriesBefore = TestSupport::listModes(folder());
        QString cause;

        EXPECT_FALSE(save(c.byPlanningsOwner, cause));
        EXPECT_EQ(c.cause.toStdString(), cause.toStdString());
        EXPECT_TRUE(planningBefore == TestSupport::stateOf(file())) << "the planning is not replaced";
        EXPECT_EQ(entriesBefore, TestSupport::listModes(folder())) << "nothing is left beside it";
    }
}

// A save refused for the journal changes nothing in the folder, also when root saves: the journal stays its owner's,
// though the database library, run as root, gives a journal it opens to the database's owner.
TEST_F(UnfinishedJournalAdvice, ASaveRefusedForTheJournalLeavesTheJournalAsItWas)
{
    for (const bool byPlanningsOwner : {true, false}) {
        SCOPED_TRACE(byPlanningsOwner ? "the planning's owner" : "root, the journal's owner");
        const std::map<std::string, TestSupport::EntryState> before = TestSupport::statesOf(folder());
        QString cause;

        EXPECT_FALSE(save(byPlanningsOwner, cause));
        EXPECT_EQ(0u, TestSupport::stateOf(journal()).owner) << "the journal stays root's";
        EXPECT_TRUE(before == TestSupport::statesOf(folder())) << "nothing in the folder changes";
    }
}

} // namespace
