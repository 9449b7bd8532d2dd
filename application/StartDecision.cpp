/*
 * Turns the outcome of the checks made at start-up into an exit code and into the texts the user
 * reads before the program ends. The functions keep no state and show nothing themselves: main
 * passes in what the checks reported and hands the text on to the terminal and a message box.
 * Texts that depend on several folders are built in one pass, which collects the reasons and notes
 * their kinds, followed by the advice those kinds need.
 */
#include "StartDecision.h"

#include "Logger/Log.h"

#include <QCoreApplication>
#include <QStringList>

namespace EditorApp {

std::optional<int> exitCodeForInstanceResult(int result)
{
    // An empty optional and a held 0 mean opposite things: the first lets the start go on, the
    // second ends it with success. Callers must test whether a value is present, not whether it is
    // zero. A POSIX shell sees -2 and -3 as 254 and 253.
    switch (result) {
    case 0:
        return std::nullopt;
    case 1:
        return 0;
    case 2:
        return -2;
    default:
        LOGGER_ERROR("main", "unexpected result from single instance controller start function!");
        return -3;
    }
}

namespace {

QString lines(const QStringList& reasons)
{
    return reasons.join(QLatin1Char('\n'));
}

} // namespace

QString instanceFailureText(Core::SingleInstanceController::Failure failure,
                            const QList<Core::SingleInstanceController::PassedOver>& passedOver,
                            const QString& applicationName)
{
    using Failure = Core::SingleInstanceController::Failure;
    // There is no default case, so a compiler that warns about unhandled enumerators can point out
    // a newly added cause. None leaves the switch for the empty text at the end.
    switch (failure) {
    case Failure::None:
        break;
    case Failure::NoChannel: {
        using Reason = Core::SingleInstanceController::PassedOver::Reason;
        QStringList reasons;
        bool openToOthers = false;
        bool refused = false;
        bool missing = false;
        for (const Core::SingleInstanceController::PassedOver& passed : passedOver) {
            reasons.append(passed.describeForUser());
            // Both reasons are cured by setting the mode, so they share one piece of advice. The
            // flags only accumulate: a later folder cannot clear what an earlier one set.
            openToOthers = openToOthers || passed.reason == Reason::OpenToOthers || passed.reason == Reason::WrongMode;
            refused = refused || passed.reason == Reason::Refused;
            missing = missing || passed.reason == Reason::Missing;
        }
        // A file in the temporary folder's place stops two of the tries: it is named once.
        reasons.removeDuplicates();
        // Both values go into a single arg call, which replaces the markers in one pass. With two
        // chained calls, a folder whose name contains %1 would have the application's name put
        // into it.
        QStringList paragraphs{QCoreApplication::translate(
                                   "EditorApp",
                                   "%1 cannot start: it found no folder of your own for the channel through which a "
                                   "running %1 takes the requests of a second start:\n\n%2")
                                   .arg(applicationName, lines(reasons))};
        // Only what the folders passed over call for.
        QStringList advice;
        // Each kind adds its line once, however many folders share it. One folder with a wrong
        // mode and two missing ones give two lines of advice, then the line about starting again.
        if (openToOthers)
            advice.append(QCoreApplication::translate("EditorApp",
                                                      "Give a folder that is open to others or has another mode than "
                                                      "0700 the mode 0700 (in a terminal: chmod 700 and the folder)."));
        if (refused)
            advice.append(QCoreApplication::translate(
                "EditorApp", "Remove or rename what another user made and what stands in a folder's place."));
        if (missing)
            advice.append(
                QCoreApplication::translate("EditorApp", "Make each folder named above that does not exist."));
        // Without advice the closing line is left out too, as its "Then" would follow nothing; the
        // text ends after the reasons.
        if (!advice.isEmpty()) {
            advice.append(QCoreApplication::translate("EditorApp", "Then start %1 again.").arg(applicationName));
            paragraphs.append(lines(advice));
        }
        return paragraphs.join(QStringLiteral("\n\n"));
    }
    case Failure::NoAnswer:
        return QCoreApplication::translate("EditorApp",
                                           "The running %1 did not answer, so this request was not handed to it."
                                           "\n\nIt may be busy: wait a moment and try again. If it does not "
                                           "respond at all, close it and start %1 again.")
            .arg(applicationName);
    case Failure::ArgumentsTooLong:
        return QCoreApplication::translate("EditorApp", "The arguments are too long to hand to the running %1.")
            .arg(applicationName);
    }
    // An empty text means there is nothing to tell: main's tellStartFailure returns at once for
    // it. That is how a start handed over to a running instance ends without a box.
    return QString();
}

// Expects at least one refusal, as both calls in main ensure; an empty list would still say that
// the program cannot start, with no reason below. Repeated folders are not removed here, since
// main's addRefusals has already dropped them.
QString folderFailureText(const QList<Core::PathProvider::Refusal>& refusals, const QString& applicationName)
{
    QStringList reasons;
    bool othersEntry = false;
    bool othersHome = false;
    // Entries in the program's own folders, which the user may remove: not the home of another user.
    bool entries = false;
    for (const Core::PathProvider::Refusal& refusal : refusals) {
        reasons.append(refusal.describeForUser());
        othersEntry = othersEntry || refusal.isAnotherUsers();
        othersHome = othersHome || refusal.isAnotherUsersHome();
        // Each refusal sets either this flag or othersHome, so a list that is not empty gets at
        // least one closing instruction. If it holds both kinds, the text carries both
        // instructions, the one about the other user's home first.
        entries = entries || !refusal.isAnotherUsersHome();
    }
    // The reasons form a paragraph of their own instead of filling a marker, so percent signs in
    // folder names stay as they are.
    QStringList paragraphs{
        QCoreApplication::translate("EditorApp", "%1 cannot start: it cannot keep its files in folders of its own.")
            .arg(applicationName),
        lines(reasons)};
    // This paragraph only explains the refusal; what to do about it follows in the paragraphs
    // below.
    if (othersEntry)
        paragraphs.append(QCoreApplication::translate(
                              "EditorApp",
                              "%1 does not use a folder that another user made, nor a link that another user made or "
                              "that leads to another user's folder: that user could read what %1 keeps there, or "
                              "replace it.")
                              .arg(applicationName));
    // Renaming that user's folders would only make way for folders the user cannot use: the start is theirs to make.
    if (othersHome)
        paragraphs.append(
            QCoreApplication::translate(
                "EditorApp",
                "%1 was started by another user than the one these folders belong to, with that user's home, "
                "as sudo -E or su without \"-\" do. It makes nothing there, since that user could not "
                "use it afterwards. Start %1 as the user named above.")
                .arg(applicationName));
    if (entries)
        paragraphs.append(QCoreApplication::translate(
                              "EditorApp",
                              "Remove or rename each entry named above, for example by adding \".old\" to its name, "
                              "then start %1 again: it makes its folders anew, for you alone.")
                              .arg(applicationName));
    return paragraphs.join(QStringLiteral("\n\n"));
}

QString logFailureText(const QString& reason, const QString& applicationName)
{
    // The reason is set between a colon and a full stop, so it should be a phrase without its own
    // closing stop. Name and reason are filled in together, which leaves any marker-like text
    // inside the reason alone.
    return QCoreApplication::translate("EditorApp", "%1 cannot start: its log cannot be written: %2.\n\nCheck that "
                                                    "you may write to your data folder and that it has room, then "
                                                    "start %1 again.")
        .arg(applicationName, reason);
}

} // namespace EditorApp
