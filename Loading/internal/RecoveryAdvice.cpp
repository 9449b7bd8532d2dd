/*
 * Chooses and fills the translated text that tells a user why an opening over a leftover journal
 * was refused. recoveryRefusalCause goes by the refusal first and then by whether the planning
 * opens without its journal. Where it is known to open alone, a helper asks the file system who
 * may move the journal away and words the advice for that answer. The result therefore depends on
 * the folder's state at the time of the call, not only on the arguments. Nothing here changes a
 * file.
 */
#include "Loading/internal/RecoveryAdvice.h"

#include "Core/UserName.h"
#include "Utilities/FileIdentity.h"
#include "Utilities/SystemErrors.h"

#include <QDir>
#include <QObject>

namespace Loading {
namespace internal {

namespace {

// For display only: the file system calls below get the path as it was passed in, since the shown
// form may have other separators.
QString shownPath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// The planning opens without the change: what the user can do about the journal, by who may move it away. An opening
// goes this far only in a folder that the user may write, so that it is the user, or in a sticky folder the journal's
// owner; where neither holds by now, nothing is advised.
QString notThePlanningsButOpensAlone(const QString& planning, const QString& journal)
{
    // Asked anew on each call, so the advice fits the rights as they are now, which may have
    // changed since the opening was refused.
    const Utilities::EntryRemover remover = Utilities::whoMayRemoveEntry(journal);
    switch (remover.who) {
    case Utilities::EntryRemover::Who::ThisUser:
        // Both paths go into one arg call, which replaces the markers in a single pass: a file
        // name that itself holds "%2" is shown as it is. With chained calls the second would
        // replace it too.
        return QObject::tr("The planning %1 cannot be opened with the unfinished change that %2 beside it holds "
                           "applied to it: the change may belong to another file. Neither file was changed; move %2 "
                           "away to open the planning.")
            .arg(shownPath(planning), shownPath(journal));
    case Utilities::EntryRemover::Who::EntryOwner:
        return QObject::tr("The planning %1 cannot be opened with the unfinished change that %2 beside it holds "
                           "applied to it: the change may belong to another file. Neither file was changed; only %3, "
                           "its owner, can move %2 away: ask them to, then open the planning.")
            .arg(shownPath(planning), shownPath(journal), Core::userName(remover.user));
    // Listed by name instead of a default, so that a compiler that checks switches over enums can
    // point out an enumerator added later. Both end in the text below, which states the facts and
    // advises nothing.
    case Utilities::EntryRemover::Who::FolderOwner:
    case Utilities::EntryRemover::Who::ThisUserOnceTheFolderIsWritable:
        break;
    }
    return QObject::tr("The planning %1 cannot be opened with the unfinished change that %2 beside it holds applied "
                       "to it: the change may belong to another file. Neither file was changed.")
        .arg(shownPath(planning), shownPath(journal));
}

// The text for a planning whose build failed with the change applied. It does not name the
// planning, because it follows the build's own cause. The markers differ from the helper above:
// the journal is %1 and its owner %2.
QString builtWithChangeButOpensAlone(const QString& journal)
{
    const Utilities::EntryRemover remover = Utilities::whoMayRemoveEntry(journal);
    switch (remover.who) {
    case Utilities::EntryRemover::Who::ThisUser:
        return QObject::tr("The planning was read with the unfinished change that %1 beside it holds applied to it; "
                           "neither file was changed. Without that change the planning opens: move %1 away to open "
                           "it so.")
            .arg(shownPath(journal));
    // The one answer for which this helper reads remover.user: the owner's name becomes part of
    // the advice.
    case Utilities::EntryRemover::Who::EntryOwner:
        return QObject::tr("The planning was read with the unfinished change that %1 beside it holds applied to it; "
                           "neither file was changed. Without that change the planning opens, but only %2, its "
                           "owner, can move %1 away: ask them to, then open the planning.")
            .arg(shownPath(journal), Core::userName(remover.user));
    case Utilities::EntryRemover::Who::FolderOwner:
    case Utilities::EntryRemover::Who::ThisUserOnceTheFolderIsWritable:
        break;
    }
    return QObject::tr("The planning was read with the unfinished change that %1 beside it holds applied to it; "
                       "neither file was changed.")
        .arg(shownPath(journal));
}

} // namespace

// opensAlone has three states. For NotThePlanningsJournal, an unset value gives the plain refusal,
// false the text that neither way opens, and true the advice on moving the journal. The two
// refusals for missing write permission ignore it, and systemError is read for PlanningNotWritable
// alone.
QString recoveryRefusalCause(RecoveryRefusal refusal, const QString& planning, const QString& journal, int systemError,
                             std::optional<bool> opensAlone)
{
    switch (refusal) {
    case RecoveryRefusal::NotThePlanningsJournal:
        // Must come before the dereference below: reading an empty optional is undefined
        // behaviour.
        if (!opensAlone)
            return QObject::tr("The planning %1 cannot be opened with the unfinished change that %2 beside it holds "
                               "applied to it: the change may belong to another file. Neither file was changed.")
                .arg(shownPath(planning), shownPath(journal));
        if (!*opensAlone)
            return QObject::tr("The planning %1 cannot be opened, neither with the unfinished change that %2 beside "
                               "it holds applied to it nor without it. Neither file was changed.")
                .arg(shownPath(planning), shownPath(journal));
        return notThePlanningsButOpensAlone(planning, journal);
    case RecoveryRefusal::ReadOnlyPlanning:
        return QObject::tr("The planning %1 is read-only, and %2 beside it holds an unfinished change of it, which "
                           "applies only to a planning that may be written. Neither file was changed; make the "
                           "planning writable to open it with that change applied.")
            .arg(shownPath(planning), shownPath(journal));
    case RecoveryRefusal::PlanningNotWritable:
        return QObject::tr("The planning %1 holds an unfinished change, kept in %2 beside it, which only a user who "
                           "may write the planning can apply: %3. Neither file was changed; ask such a user to open "
                           "the planning.")
            .arg(shownPath(planning), shownPath(journal), Utilities::describeSystemError(systemError));
    case RecoveryRefusal::BuildFailed:
        // Unset and false share the plain text here. Telling them apart would add nothing the user
        // can act on, as advice is given only where the planning is known to open without the
        // change.
        if (opensAlone && *opensAlone)
            return builtWithChangeButOpensAlone(journal);
        return QObject::tr("The planning was read with the unfinished change that %1 beside it holds applied to it; "
                           "neither file was changed.")
            .arg(shownPath(journal));
    }
    // Each case above returns, so this is reached only with a value that is none of the
    // enumerators; the caller then gets a null string.
    return QString();
}

// The wording stays at "may hold", since a journal that cannot be read cannot show whether it
// holds a change.
QString unreadableJournalCause(const QString& planning, const QString& journal, int systemError)
{
    return QObject::tr("The planning %1 cannot be opened: %2 beside it, which may hold an unfinished change of the "
                       "planning, cannot be read: %3.")
        .arg(shownPath(planning), shownPath(journal), Utilities::describeSystemError(systemError));
}

// The journal comes first here and fills %1, while %2 is the folder; a translation has to keep the
// numbers, not the order.
QString unwritableFolderCause(const QString& journal, const QString& folder, int systemError)
{
    return QObject::tr("%1 beside the planning holds an unfinished change, which opening the planning would apply to "
                       "it, and the folder %2, where it is applied to a copy first, cannot be written: %3.")
        .arg(shownPath(journal), shownPath(folder), Utilities::describeSystemError(systemError));
}

} // namespace internal
} // namespace Loading
