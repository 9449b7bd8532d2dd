// The advice of a save refused for the journal of an unfinished write beside the planning: one the saver can follow.
#include "PlanningFixture.h"

#include "SaveFixture.h"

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

const TestSupport::Colleague kFirst = TestSupport::Colleague::First;
const TestSupport::Colleague kSecond = TestSupport::Colleague::Second;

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

// Each saver is told what they can do about another file's journal beside the planning, by who may move it away: the
// owner of a sticky folder may (whoever owns the journal); in a sticky folder of another's, only the journal's owner,
// named by their user; where the saver may not write the folder, someone who may, such as its owner; where it is the
// saver's own folder, made read-only, the saver once it is writable again. Following the advice saves the planning.
TEST(UnfinishedJournalAdviceRows, EachSaverIsToldWhatTheyCanDoAboutTheJournalAndFollowingItSaves)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give files to other users (chown)";
    using TestSupport::Colleague;
    const passwd* root = ::getpwuid(0);
    ASSERT_TRUE(root && root->pw_name);
    const QString rootName = QString::fromLocal8Bit(root->pw_name);
    std::string strangersJournal;
    {
        SavingTest::ProjectFixture stranger("stranger.vantorel");
        stranger.commit();
        strangersJournal = TestSupport::interruptWrite(stranger.path().toStdString()).journal;
    }
    const struct
    {
        const char* name;
        // The folder's owner (none: root) and mode, the journal's owner (none: root).
        const Colleague* folderOwner;
        int folderMode;
        const Colleague* journalOwner;
        // What the saver, the first colleague, is told: %1 the journal, %2 the planning, %3 the folder, %4 the name.
        QString cause;
        QString named;
    } cases[] = {
        {"the owner of a sticky folder", &kFirst, 01777, nullptr,
         QStringLiteral("%1 beside the planning %2 holds an unfinished change, which opening the planning would apply "
                        "to it. Move that file away, then save again."),
         QString()},
        {"a colleague's journal in another's sticky folder", nullptr, 01777, &kSecond,
         QStringLiteral("%1 beside the planning %2 holds an unfinished change, which opening the planning would apply "
                        "to it, and only %4, its owner, can move it away: ask them to, then save again."),
         QString::fromStdString(TestSupport::anotherUserName(Colleague::Second))},
        {"a folder the saver may not write", nullptr, 0755, nullptr,
         QStringLiteral("The planning %2 cannot be saved: the folder %3 cannot be written, and %1 beside the planning "
                        "holds an unfinished change, which opening the planning would apply to it. Only someone who "
                        "may write the folder, such as %4, its owner, can move that file away and save the planning "
                        "there."),
         rootName},
        {"the saver's own folder, made read-only", &kFirst, 0555, nullptr,
         QStringLiteral("The planning %2 cannot be saved: the folder %3 cannot be written, and %1 beside the planning "
                        "holds an unfinished change, which opening the planning would apply to it. Make the folder "
                        "writable, move that file away, then save again."),
         QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SavingTest::PlanningFixture planning;
        const std::filesystem::path file = planning.project.path().toStdString();
        const std::filesystem::path journal = file.string() + "-journal";
        const std::filesystem::path folder = planning.project.folder().path();
        writeJournalAdviceBytes(journal, strangersJournal);
        TestSupport::setModeOf(journal, 0644);
        ASSERT_TRUE(TestSupport::giveToAnotherUser(file));
        if (c.journalOwner) {
            ASSERT_TRUE(TestSupport::giveToAnotherUser(journal, *c.journalOwner));
        }
        if (c.folderOwner) {
            ASSERT_TRUE(TestSupport::giveToAnotherUser(folder, *c.folderOwner));
        }
        TestSupport::setModeOf(folder, c.folderMode);
        {
            const TestSupport::ActingAsAnotherUser saver;
            if (!std::ifstream(file).is_open()) {
                TestSupport::setModeOf(folder, 0755);
                GTEST_SKIP() << "the temporary folder's parents are closed to other users";
            }
        }
        const auto save = [&planning](const Colleague* saver, QString& o_cause) {
            std::unique_ptr<TestSupport::ActingAsAnotherUser> acting;
            if (saver)
                acting = std::make_unique<TestSupport::ActingAsAnotherUser>(*saver);
            const auto progress = std::make_shared<SavingTest::ScriptedProgress>();
            Saving::Saver saver_;
            const bool saved = saver_.save(planning.project.path(), planning.document, progress);
            o_cause = progress->getErrorMessage();
            return saved;
        };
        const TestSupport::EntryState planningBefore = TestSupport::stateOf(file);
        QString cause;

        EXPECT_FALSE(save(&kFirst, cause));
        EXPECT_EQ(QString(c.cause)
                      .replace(QStringLiteral("%1"), QString::fromStdString(journal.string()))
                      .replace(QStringLiteral("%2"), planning.project.path())
                      .replace(QStringLiteral("%3"), QString::fromStdString(folder.string()))
                      .replace(QStringLiteral("%4"), c.named)
                      .toStdString(),
                  cause.toStdString());
        EXPECT_TRUE(planningBefore == TestSupport::stateOf(file)) << "the planning is not replaced";

        // The advice followed: by whom it names, or the saver.
        const std::filesystem::path moved = folder / "moved-journal";
        const Colleague* mover = c.journalOwner ? c.journalOwner : c.folderOwner;
        {
            std::unique_ptr<TestSupport::ActingAsAnotherUser> acting;
            if (mover)
                acting = std::make_unique<TestSupport::ActingAsAnotherUser>(*mover);
            if (c.folderMode == 0555)
                TestSupport::setModeOf(folder, 0755);
            std::error_code error;
            std::filesystem::rename(journal, moved, error);
            EXPECT_FALSE(error) << error.message();
        }
        const bool savedByRoot = c.folderMode == 0755 && !c.folderOwner;
        EXPECT_TRUE(save(savedByRoot ? nullptr : &kFirst, cause)) << cause.toStdString();
        TestSupport::setModeOf(folder, 0755);
    }
}

} // namespace
