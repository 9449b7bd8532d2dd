/*
 * Checks what EditorApp makes of a failed or redirected start: the exit code for a single instance
 * result, and the texts shown when a folder, the log or the instance channel cannot be used. Three
 * of the tests run a table of cases through one function and compare the result with the case's
 * expectations; the log failure has a single example. Paths, errors and modes are plain values in
 * the tables, and the tests create no folders. The texts are matched literally, so a change of
 * wording in the program has to be made here too.
 */
#include "StartDecision.h"

#include "VekUtility/PrivateFiles.h"
#include "testsupport/LogCapture4cplus.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <string>

namespace {

TEST(StartDecision, SingleInstanceResultsGiveTheExitCodes)
{
    struct Case
    {
        int result;
        // Empty is not the same as 0: result 0 gives no exit code at all, while result 1 gives
        // exit code 0.
        std::optional<int> exitCode;
        bool logsError;
    };
    // 7 and -1 stand for results outside 0 to 2, one above and one below. Both must give -3 and
    // leave the log message, which 2 with its own code -2 must not.
    const Case cases[] = {
        {0, std::nullopt, false}, {1, 0, false}, {2, -2, false}, {7, -3, true}, {-1, -3, true},
    };
    for (const Case& c : cases) {
        // A new capture for each case, made before the call it listens to. With one shared by the
        // loop, the message logged for 7 would also satisfy the check for -1.
        TestSupport::LogCapture4cplus log;
        EXPECT_EQ(EditorApp::exitCodeForInstanceResult(c.result), c.exitCode) << c.result;
        EXPECT_EQ(log.contains("main: unexpected result from single instance controller start function!"), c.logsError)
            << c.result;
    }
}

// One text names every refused folder, each with its cause, in the order found. What it advises follows the kinds
// of refusal among them: why another user's entry is not used when one is there, to remove or rename the entries in
// the program's own folders, and to start the program as the user whose home or base folders it was given, where
// renaming them would only lock that user out.
TEST(StartDecision, AFolderRefusalNamesEveryFolderAndAdvisesByItsKind)
{
    using Refusal = Core::PathProvider::Refusal;
    struct Case
    {
        const char* name;
        // In the order found, which the text has to keep.
        QList<Refusal> refusals;
        bool saysWhyOthersEntriesAreRefused;
        bool saysToRemoveOrRename;
        bool saysToStartAsTheUser;
    };
    // ELOOP, EPERM and LinkToAnotherUsersFolder call for the explanation and for removing or
    // renaming, ENOTDIR for removing or renaming alone, and AnotherUsersHome for starting as that
    // user. A mixed case expects the union of its entries' advice: the last one, AnotherUsersHome
    // with ELOOP, sets all three flags.
    const Case cases[] = {
        {"a link", {{"/home/ann/.config/Vantorel", ELOOP}}, true, true, false},
        {"another user's folder", {{"/home/ann/.cache/Vantorel", EPERM}}, true, true, false},
        {"a link of the user's to another user's folder",
         {{"/home/ann/.config/Vantorel", vek::PrivateFiles::LinkToAnotherUsersFolder}},
         true,
         true,
         false},
        {"a file in a folder's place", {{"/home/ann/.local/share/Vantorel", ENOTDIR}}, false, true, false},
        {"all three folders",
         {{"/home/ann/.local/share/Vantorel", ENOTDIR},
          {"/home/ann/.config/Vantorel", ELOOP},
          {"/home/ann/.cache/Vantorel/VANTOREL Editor", EPERM}},
         true,
         true,
         false},
        {"another user's link before a file in a folder's place",
         {{"/home/ann/.config/Vantorel", ELOOP}, {"/home/ann/.local/share/Vantorel", ENOTDIR}},
         true,
         true,
         false},
        {"another user's home", {{"/home/ann", Refusal::AnotherUsersHome, "ann"}}, false, false, true},
        {"another user's data folder beside a link in the configuration folder",
         {{"/srv/ann/data", Refusal::AnotherUsersHome, "ann"}, {"/root/.config/Vantorel", ELOOP}},
         true,
         true,
         true},
    };
    const QString why = QStringLiteral("VANTOREL Editor does not use a folder that another user made");
    const QString removeOrRename = QStringLiteral("Remove or rename each entry named above");
    const QString startAsTheUser = QStringLiteral("Start VANTOREL Editor as the user named above.");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = EditorApp::folderFailureText(c.refusals, QStringLiteral("VANTOREL Editor"));
        EXPECT_TRUE(text.startsWith(
            QStringLiteral("VANTOREL Editor cannot start: it cannot keep its files in folders of its own.\n\n")))
            << text.toStdString();
        // indexOf gives -1 for a missing description, so starting at -1 makes the first comparison
        // fail for it. Later, each description must stand after the one before it, which checks
        // presence and order at once.
        int previous = -1;
        for (const Refusal& refusal : c.refusals) {
            // The description comes from the refusal itself, so this checks its place and not its
            // wording. The line break makes sure that nothing follows it on its line.
            const int at = text.indexOf(refusal.describeForUser() + '\n');
            EXPECT_GT(at, previous) << refusal.describeForUser().toStdString() << "\n" << text.toStdString();
            previous = at;
        }
        // Compared with the flag instead of only expected, so that advice which does not fit the
        // case fails as well.
        EXPECT_EQ(text.contains(why), c.saysWhyOthersEntriesAreRefused) << text.toStdString();
        EXPECT_EQ(text.contains(removeOrRename), c.saysToRemoveOrRename) << text.toStdString();
        EXPECT_EQ(text.contains(startAsTheUser), c.saysToStartAsTheUser) << text.toStdString();
    }
}

// The program's name heads the text and the logger's reason follows what cannot be done.
TEST(StartDecision, ALogFailureNamesTheProgramThenTheReason)
{
    const QString text =
        EditorApp::logFailureText(QStringLiteral("No space left on device"), QStringLiteral("VANTOREL Editor"));
    // The reason is passed without a full stop; the text adds it.
    EXPECT_TRUE(text.startsWith(
        QStringLiteral("VANTOREL Editor cannot start: its log cannot be written: No space left on device.\n\n")))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("start VANTOREL Editor again."))) << text.toStdString();
}

// A start without a channel names each folder it tried and why it passed it over, and nothing it did not try. What it
// advises follows the kinds of reason among them: the mode 0700 for a folder open to others or of another mode, to
// remove or rename another user's entry or what stands in a folder's place, to make a folder that does not exist.
TEST(StartDecision, ANoChannelRefusalNamesEachFolderTriedAndAdvisesByItsKind)
{
    using PassedOver = Core::SingleInstanceController::PassedOver;
    using Reason = PassedOver::Reason;
    struct Case
    {
        const char* name;
        QList<PassedOver> passedOver;
        // The expected lines, one for each entry of passedOver and in the same order.
        QStringList reasons;
        bool advisesTheMode;
        bool advisesRemoving;
        bool advisesMaking;
    };
    // Error and mode stay 0 for the reasons whose expected line does not depend on them.
    const auto passed = [](Reason reason, const char* folder, int error = 0, int mode = 0) {
        PassedOver entry;
        entry.reason = reason;
        entry.folder = QString::fromUtf8(folder);
        entry.error = error;
        entry.mode = mode;
        return entry;
    };
    // OpenToOthers and WrongMode call for the mode, Refused with EPERM for removing, Missing for
    // making the folder. PathTooLong, NotOpened and NotAbsolute add no advice, so the second case,
    // with NotOpened alone, expects none. Modes are octal literals and appear in octal with a
    // leading zero: 0500 reads "0500".
    const Case cases[] = {
        {"a runtime folder open to others, another user's fixed folder, a cache folder too deep",
         {passed(Reason::OpenToOthers, "/run/user/1000", 0, 0777),
          passed(Reason::Refused, "/tmp/vek-instances-1000", EPERM),
          passed(Reason::PathTooLong, "/home/ann/.cache/Vantorel/VANTOREL Editor/Instances")},
         {"Other users may reach the folder /run/user/1000: its mode is 0777.",
          "The folder /tmp/vek-instances-1000 belongs to another user.",
          "The folder /home/ann/.cache/Vantorel/VANTOREL Editor/Instances lies too deep: the channel's path in it "
          "would be longer than the system allows."},
         true,
         true,
         false},
        {"the runtime folder, in which the channel cannot be opened",
         {passed(Reason::NotOpened, "/run/user/1000")},
         {"The channel could not be opened in the folder /run/user/1000."},
         false,
         false,
         false},
        {"a relative runtime folder, no temporary folder, a fixed folder of the mode 0500 in the cache folder",
         {passed(Reason::NotAbsolute, "run/user/1000"), passed(Reason::Missing, "/tmp/gone"),
          passed(Reason::WrongMode, "/home/ann/.cache/Vantorel/VANTOREL Editor/Instances", 0, 0500)},
         {"The runtime folder run/user/1000 is not an absolute path (the variable XDG_RUNTIME_DIR), so it is not used.",
          "The folder /tmp/gone does not exist.",
          "The folder /home/ann/.cache/Vantorel/VANTOREL Editor/Instances has the mode 0500 instead of 0700."},
         true,
         false,
         true},
    };
    const std::string head = "VANTOREL Editor cannot start: it found no folder of your own for the channel through "
                             "which a running VANTOREL Editor takes the requests of a second start:\n\n";
    // Begins with a line break, so the sentence must stand on a line of its own.
    const std::string restart = "\nThen start VANTOREL Editor again.";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = EditorApp::instanceFailureText(Core::SingleInstanceController::Failure::NoChannel,
                                                                c.passedOver, QStringLiteral("VANTOREL Editor"))
                                     .toStdString();
        const auto says = [&text](const std::string& part) { return text.find(part) != std::string::npos; };
        // The blank line after the reasons and the closing sentence about starting again are
        // expected only where there is some advice to follow.
        const bool advises = c.advisesTheMode || c.advisesRemoving || c.advisesMaking;
        // rfind with position 0 can match only at the start, so a result of 0 means that the text
        // begins with the head and exactly these reasons. An additional folder between them and
        // the advice would break the match.
        EXPECT_EQ(text.rfind(head + c.reasons.join('\n').toStdString() + (advises ? "\n\n" : ""), 0), 0u) << text;
        EXPECT_FALSE(says("It tried")) << text;
        EXPECT_EQ(says("chmod 700"), c.advisesTheMode) << text;
        EXPECT_EQ(says("Remove or rename what another user made"), c.advisesRemoving) << text;
        EXPECT_EQ(says("Make each folder named above that does not exist."), c.advisesMaking) << text;
        // The size is compared first because the subtraction is unsigned: for a text shorter than
        // the ending it would wrap to a huge position, and compare would throw.
        EXPECT_EQ(text.size() >= restart.size() &&
                      text.compare(text.size() - restart.size(), restart.size(), restart) == 0,
                  advises)
            << text;
    }
}

} // namespace
