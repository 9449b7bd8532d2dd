#pragma once

#include "LoadingExport.h"

#include <QString>

#include <memory>

namespace Loading {
namespace internal {

// The way back for a planning whose opening rolls the journal of an unfinished write back into it. Such a journal may
// be the planning's own (a write that died: rolling it back makes the planning whole again, which colleagues and
// crash recovery rely on) or another file's, left or copied beside it, which would make the planning unreadable; only
// the result tells. So before the store opens the planning, the planning and the journal are copied beside it under
// hidden names; when the planning then does not load, both are put back as they were and named for the user; when it
// loads, the copies go.
//
// Threads: one thread.
class LOADING_EXPORT JournalRecovery
{
public:
    // The recovery of the planning at path; null when no journal that opening it would roll back lies beside it, or,
    // with the cause for the user in o_error, when the copies cannot be made (the planning must then not be opened
    // read-write: nothing would be left to go back to).
    static std::unique_ptr<JournalRecovery> prepare(const QString& path, QString& o_error);

    // Removes the copies that are still there.
    ~JournalRecovery();
    JournalRecovery(const JournalRecovery&) = delete;
    JournalRecovery& operator=(const JournalRecovery&) = delete;

    // Puts the planning and its journal back as they were before the opening; the cause for the user, naming both
    // (or, where they could not be put back, the copies that keep them).
    QString restore();

private:
    JournalRecovery(QString planning, QString journal, QString planningCopy, QString journalCopy);

    QString m_planning;
    QString m_journal;
    QString m_planningCopy;
    QString m_journalCopy;
};

} // namespace internal
} // namespace Loading
