#include "Saving/Saver.h"

#include "Saving/Context.h"
#include "Saving/ErrorCodes.h"
#include "Saving/Writers/DocumentCacheWriter.h"
#include "Saving/Writers/DocumentWriter.h"
#include "Saving/internal/SaveContext.h"
#include "Saving/internal/SaveLeftovers.h"
#include "Utilities/PlanningLock.h"

#include "Core/IProgress.h"
#include "Core/UserName.h"
#include "Logger/Log.h"
#include "Model/Document.h"
#include "Utilities/FileIdentity.h"
#include "Utilities/FilePlacement.h"
#include "Utilities/FileReplacement.h"
#include "Utilities/PrivateFolder.h"
#include "Utilities/RunnableFunction.h"
#include "Utilities/ScopeGuard.h"
#include "Utilities/SystemErrors.h"
#include "VekUtility/FileLock.h"
#include "VekUtility/OpenedFile.h"
#include "vek/revisions/SQLite3DerivedKeys.h"
#include "vek/revisions/SQLite3Exception.h"
#include "vek/revisions/SQLite3FragmentStore.h"
#include "vek/revisions/SideFileRefusedException.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace Saving {

namespace {

const char* const kClassName = "Saving";
// The copy's name in the save's folder: short, so that the names of its side files fit wherever the planning's does.
const char* const kCopyName = "planning.vantorel";

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QString decoded(const std::string& path)
{
    return shown(QFile::decodeName(QByteArray::fromStdString(path)));
}

QString notAFile(const QString& target)
{
    return Saver::tr("The planning %1 is not a file that this program can use.").arg(shown(target));
}

// The hidden copy of the project file in the save's folder, created exclusively and held open while the save runs;
// not held on failure. The folder takes it away with itself.
struct TemporaryCopy
{
    QString path;
    vek::FileLock lock;
};

// What the save builds its revision on, and what it found.
struct Revision
{
    // The revision the document's content comes from; the copy's head when there is none.
    vek::optional<vek::ProjectRevisionId> base;
    std::shared_ptr<vek::SQLite3DerivedKeys> keys;
    // The copy's head, which the new revision was committed on.
    vek::optional<vek::ProjectRevisionId> parent;
    vek::ProjectRevisionId head;
    // What made the save fail, where something was thrown.
    std::exception_ptr failure;
    bool baseMissing = false;
};

// Why a save failed, for the user: a whole sentence, or a reason that ends one of the save's sentences.
struct Cause
{
    QString sentence;
    QString reason;
};

// Advice that this user can follow: who may move the journal away, and what the user can do where that is someone
// else.
QString unfinishedJournal(const QString& journal, const QString& target)
{
    const Utilities::EntryRemover remover = Utilities::whoMayRemoveEntry(journal);
    const QString folder = shown(QFileInfo(journal).absolutePath());
    switch (remover.who) {
    case Utilities::EntryRemover::Who::ThisUser:
        break;
    case Utilities::EntryRemover::Who::EntryOwner:
        return Saver::tr("%1 beside the planning %2 holds an unfinished change, which opening the planning would "
                         "apply to it, and only %3, its owner, can move it away: ask them to, then save again.")
            .arg(journal, shown(target), Core::userName(remover.user));
    case Utilities::EntryRemover::Who::FolderOwner:
        return Saver::tr("The planning %1 cannot be saved: the folder %2 cannot be written, and %3 beside the planning "
                         "holds an unfinished change, which opening the planning would apply to it. Only someone who "
                         "may write the folder, such as %4, its owner, can move that file away and save the planning "
                         "there.")
            .arg(shown(target), folder, journal, Core::userName(remover.user));
    case Utilities::EntryRemover::Who::ThisUserOnceTheFolderIsWritable:
        return Saver::tr("The planning %1 cannot be saved: the folder %2 cannot be written, and %3 beside the planning "
                         "holds an unfinished change, which opening the planning would apply to it. Make the folder "
                         "writable, move that file away, then save again.")
            .arg(shown(target), folder, journal);
    }
    return Saver::tr("%1 beside the planning %2 holds an unfinished change, which opening the planning would apply to "
                     "it. Move that file away, then save again.")
        .arg(journal, shown(target));
}

Cause causeOf(const std::exception_ptr& failure, const QString& target, const QString& folder)
{
    Cause cause;
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const vek::SideFileRefusedException& refused) {
            const QString side = decoded(refused.GetPath());
            switch (refused.GetReason()) {
            case vek::SideFileRefusedException::Reason::Link:
                cause.sentence = Saver::tr("%1 beside the planning %2 is a link, which could lead the planning's data "
                                           "into another file.")
                                     .arg(side, shown(target));
                break;
            case vek::SideFileRefusedException::Reason::Unusable:
                cause.sentence = Saver::tr("%1 beside the planning %2 is not a file that this program can use.")
                                     .arg(side, shown(target));
                break;
            case vek::SideFileRefusedException::Reason::Unfinished:
                cause.sentence = unfinishedJournal(side, target);
                break;
            case vek::SideFileRefusedException::Reason::NotAFile:
                cause.sentence = notAFile(target);
                break;
            }
        } catch (const vek::SQLite3Exception& error) {
            if (error.GetSystemError() != 0)
                cause.reason = Utilities::describeSystemError(error.GetSystemError());
            else if (error.GetKind() == vek::SQLite3Exception::Kind::DiskFull)
                cause.reason = Utilities::describeSystemError(ENOSPC);
            else if (error.GetKind() == vek::SQLite3Exception::Kind::InputOutput)
                cause.reason = Utilities::describeSystemError(EIO);
            else if (error.GetKind() == vek::SQLite3Exception::Kind::NotADatabase)
                cause.reason = Saver::tr("it is not a planning file, or it was encrypted with another key");
        } catch (...) {
        }
    }
    if (cause.sentence.isEmpty() && cause.reason.isEmpty()) {
        // A write that failed on a full disk names no reason of its own.
        struct statvfs space
        {
        };
        if (::statvfs(QFile::encodeName(folder).constData(), &space) == 0 && space.f_bavail == 0)
            cause.reason = Utilities::describeSystemError(ENOSPC);
    }
    return cause;
}

QString cannotSave(const Cause& cause, const QString& target)
{
    if (!cause.sentence.isEmpty())
        return cause.sentence;
    if (!cause.reason.isEmpty())
        return Saver::tr("The planning %1 cannot be saved: %2.").arg(shown(target), cause.reason);
    return Saver::tr("The planning %1 cannot be saved.").arg(shown(target));
}

QString cannotWriteFolder(const QString& folder, int code)
{
    return Saver::tr("The folder %1 cannot be written: %2.").arg(shown(folder), Utilities::describeSystemError(code));
}

// The saved file belongs to whom the replaced one did where this user may give it so: root both owner and group, a
// member of the file's group the group. Elsewhere the system's refusal leaves the saver's own, as a file the saver
// made there would have.
void keepOwnerAndGroup(int descriptor, const struct stat& replaced, const QString& target)
{
    const int code = Utilities::giveOwnerAndGroup(descriptor, replaced.st_uid, replaced.st_gid);
    if (code != 0)
        LOGGER_INFO(kClassName, "the saved " << target << " keeps the saver's owner or group: " << std::strerror(code));
}

// What a save copies: a file held open (the file read, or the one at the target), or a file named by its path.
struct CopySource
{
    int descriptor = -1;
    QString name;
};

// The copy of source for a save to target, in the save's folder, taking the owner and group of replaced (the file at
// the target) where there is one; failures name the folder or the target, which is what the user knows.
TemporaryCopy createTemporaryDocumentFileCopy(const CopySource& source, const QString& temporaryPath,
                                              const QString& target, const struct stat* replaced, const QString& folder,
                                              const Core::IProgress& progress, QString& o_error)
{
    TemporaryCopy copy;
    copy.lock = vek::FileLock::CreateExclusive(QFile::encodeName(temporaryPath).toStdString(), 0600);
    if (!copy.lock.IsHeld()) {
        o_error = cannotWriteFolder(folder, copy.lock.GetError());
        LOGGER_WARN(kClassName,
                    "cannot create temporary file " << temporaryPath << ": " << std::strerror(copy.lock.GetError()));
        return copy;
    }
    struct stat status
    {
    };
    const bool found = source.descriptor >= 0 ? ::fstat(source.descriptor, &status) == 0
                                              : ::stat(QFile::encodeName(source.name).constData(), &status) == 0;
    if (found) {
        const int descriptor = copy.lock.GetDescriptor();
        if (replaced && S_ISREG(replaced->st_mode))
            keepOwnerAndGroup(descriptor, *replaced, target);
        QString error;
        // The save writes the copy: a read-only source saved under another name gives a file its owner can write.
        if (::fchmod(descriptor, (status.st_mode & 07777) | S_IRUSR | S_IWUSR) != 0) {
            const int code = errno;
            if (Utilities::mayPassPermissionRefusal(code))
                LOGGER_INFO(kClassName,
                            "the file system of " << target << " keeps no permissions: " << std::strerror(code));
            else
                error = Saver::tr("The permissions of %1 cannot be set: %2.")
                            .arg(shown(target), Utilities::describeSystemError(code));
        }
        // A large planning takes a while to copy: the user may stop it.
        const auto canceled = [&progress]() { return progress.isCanceled(); };
        bool copied = error.isEmpty();
        if (copied && source.descriptor >= 0)
            copied = Utilities::copyInto(source.descriptor, source.name, descriptor, target, error, canceled);
        else if (copied)
            copied = Utilities::copyInto(source.name, descriptor, target, error, canceled);
        if (!copied) {
            LOGGER_WARN(kClassName,
                        "cannot copy original project file to temporary file " << temporaryPath << ": " << error);
            o_error = error;
            return TemporaryCopy();
        }
    } else {
        LOGGER_WARN(kClassName, "project file does not exist, temporary file will be created from scratch");
    }
    copy.path = temporaryPath;
    return copy;
}

// What the exception being handled says, for the log.
std::string currentFailure()
{
    try {
        throw;
    } catch (const std::exception& failure) {
        return failure.what();
    } catch (...) {
        return "unknown exception";
    }
}

// Adds the revision to the project file at path, as saveImpl does, building on io_revision's base.
bool writeRevision(const QString& path, Model::Document& document, std::shared_ptr<Core::IProgress> progress,
                   Revision& io_revision);

// A project file without any write permission bit was made read-only on purpose: it is not replaced.
bool isReadOnlyFile(const QString& path)
{
    struct stat status
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode) &&
           (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

vek::optional<vek::ProjectRevisionId> revisionIdOf(const QString& text)
{
    const std::string id = text.toStdString();
    if (!vek::Sha256Hash::IsValidHashString(id))
        return vek::nullopt;
    return vek::ProjectRevisionId(vek::Sha256Hash(id));
}

bool isSameFileName(const QString& left, const QString& right)
{
    return !left.isEmpty() && !right.isEmpty() &&
           QFileInfo(left).absoluteFilePath() == QFileInfo(right).absoluteFilePath();
}

} // namespace

Saver::Saver(QObject* parent) : QObject(parent) {}

Saver::~Saver() = default;

QString Saver::createTemporaryFolderName() const
{
    return Utilities::PrivateFolder::createName(Utilities::PrivateFolder::Purpose::Saving);
}

std::chrono::milliseconds Saver::lockPatience() const
{
    return Utilities::PlanningLock::kDefaultPatience;
}

int Saver::lockFile(int descriptor) const
{
    return Utilities::PlanningLock::lockFile(descriptor);
}

bool Saver::replaceProjectFile(const QString& temporaryPath, const QString& targetPath, Replacement replacement,
                               const Utilities::RenameFunction& exchange, QString& error) const
{
    const auto rename = [&temporaryPath, replacement, &exchange](const QString& from, const QString& to) {
        // Only the copy itself is exchanged; a staging file across file systems is renamed as it always was.
        if (from != temporaryPath)
            return Utilities::renameFile(from, to);
        if (replacement == Replacement::Exchange)
            return exchange(from, to);
        return Utilities::renameWithFlags(from, to, replacement == Replacement::NoReplace ? RENAME_NOREPLACE : 0);
    };
    bool renameTried = false;
    if (Utilities::replaceFile(temporaryPath, targetPath, error, rename, &Utilities::syncFolder, &renameTried))
        return true;
    LOGGER_WARN(kClassName, error);
    if (renameTried)
        LOGGER_WARN(kClassName, "cannot rename temporary file to project file");
    return false;
}

int Saver::exchangeBack(const QString& from, const QString& to) const
{
    return Utilities::renameWithFlags(from, to, RENAME_EXCHANGE);
}

int Saver::renameKeptFolder(const QString& from, const QString& to) const
{
    return Utilities::renameWithFlags(from, to, RENAME_NOREPLACE);
}

bool Saver::save(const QString& path, Model::Document& document, std::shared_ptr<Core::IProgress> progress,
                 Replacing replacing)
{
    if (!progress) {
        LOGGER_WARN(kClassName, "cannot save document without a progress object");
        return false;
    }
    LOGGER_INFO(kClassName, "saving document to \"" << path << "\" started.");
    const QString writing = tr("Writing document file...");
    progress->setDescription(writing);
    progress->setValue(0);

    document.setSaving();
    // A failed save leaves the history as the file has it, so the next save records this program again.
    const vantorel::ModificationHistory history = document.getCaseData().ModificationHistory;
    Utilities::ScopeGuard notSaved([&document, history]() {
        document.getCaseData().ModificationHistory = history;
        document.setSaved(false);
    });

    // The shell shows the cause of a failure with its message; a cancelled save has none.
    QString error;
    Utilities::ScopeGuard tellError([&progress, &error]() {
        if (!error.isEmpty() && !progress->isCanceled())
            progress->setErrorMessage(error);
    });
    if (isReadOnlyFile(path)) {
        LOGGER_WARN(kClassName, "cannot save: project file " << path << " is read-only");
        error = tr("The planning %1 is read-only.").arg(shown(path));
        return false;
    }
    const QString sourceName = document.getPath();
    // The file the document was read from or last saved to, wherever its name has gone since.
    const std::shared_ptr<const vek::OpenedFile> read = document.getSourceFile();
    const QString folder = QFileInfo(path).absolutePath();
    // Saved over the file it was read from: only while that file is still what was read.
    const bool overOwnFile = isSameFileName(path, sourceName);
    Revision revision;
    revision.base = revisionIdOf(document.getStoredRevision());
    revision.keys = document.getStoreKeys();
    if (!revision.keys)
        revision.keys = std::make_shared<vek::SQLite3DerivedKeys>();
    const auto failWith = [&progress, &error](ErrorCodes code, const QString& text) {
        progress->setErrorCode(code);
        error = text;
        return false;
    };
    const auto savedByAnother = [&path, &failWith]() {
        LOGGER_WARN(kClassName, "the project file " << path << " was saved by someone else since it was read");
        return failWith(SavedByAnother,
                        tr("Someone else saved the planning %1 after it was opened here.").arg(shown(path)));
    };
    const auto anotherFileAtPath = [&path, &failWith]() {
        LOGGER_WARN(kClassName, "the project file " << path << " holds no revision of the planning that was read");
        return failWith(AnotherFileAtPath,
                        tr("The file %1 is no longer the planning that was opened here: it is another "
                           "planning, an older copy of it, or no planning at all.")
                            .arg(shown(path)));
    };
    const auto sourceOverwritten = [&path, &failWith]() {
        LOGGER_WARN(kClassName, "the file that " << path << " was read from no longer holds the revision read");
        return failWith(
            SourceOverwritten,
            tr("The planning %1 cannot be saved: its file was overwritten after it was opened here, and the "
               "parts of the planning that did not change are gone from it.")
                .arg(shown(path)));
    };
    const auto sourceGone = [&path, &failWith]() {
        LOGGER_WARN(kClassName, "the file that " << path << " was read from is not held and not at its path");
        return failWith(SourceOverwritten, tr("The planning %1 cannot be saved: the file it was opened from is gone, "
                                              "and the parts of the planning that did not change went with it.")
                                               .arg(shown(path)));
    };

    internal::removeSaveLeftovers(folder, {path, sourceName});
    // Held to the end: another program's save of this planning waits until this one has read its file back.
    bool waited = false;
    const Utilities::PlanningLock lock = Utilities::PlanningLock::acquire(
        path, lockPatience(), [&progress]() { return progress->isCanceled(); },
        [&progress, &path, &waited]() {
            waited = true;
            LOGGER_INFO(kClassName, "waiting for another program that holds " << path);
            progress->setDescription(
                tr("Waiting for another program that holds the planning %1 (for example while saving it)...")
                    .arg(shown(path)));
        },
        [this](int descriptor) { return lockFile(descriptor); });
    if (lock.state() == Utilities::PlanningLock::State::Busy) {
        LOGGER_WARN(kClassName, "another program holds " << path);
        if (!progress->isCanceled())
            error = tr("Another program holds the planning %1 (for example while saving it). Try again when it has "
                       "released it.")
                        .arg(shown(path));
        return false;
    }
    if (lock.state() == Utilities::PlanningLock::State::NotAFile) {
        LOGGER_WARN(kClassName, "cannot save: " << path << " is no regular file");
        error = notAFile(path);
        return false;
    }
    if (waited)
        progress->setDescription(writing);
    if (lock.state() == Utilities::PlanningLock::State::Unavailable)
        LOGGER_INFO(kClassName, "saving " << path << " without its lock: " << std::strerror(lock.error()));
    const auto cannotRead = [&path, &folder, &error]() {
        LOGGER_WARN(kClassName, "the project file " << path << " cannot be read: " << currentFailure());
        const Cause cause = causeOf(std::current_exception(), path, folder);
        error = !cause.sentence.isEmpty() ? cause.sentence
                : cause.reason.isEmpty()  ? tr("The planning %1 cannot be read.").arg(shown(path))
                                          : tr("The planning %1 cannot be read: %2.").arg(shown(path), cause.reason);
        return false;
    };

    // What is at the path now decides what the save builds on: the file read, or a later revision of it there.
    const bool fileAtPath = lock.state() != Utilities::PlanningLock::State::NoFile;
    const int atPath = lock.descriptor();
    struct stat examined
    {
    };
    const bool examinedKnown = atPath >= 0 && ::fstat(atPath, &examined) == 0;
    // What a rename at the path replaces: the entry itself, a link of the user's rather than the file it leads to.
    struct stat entry
    {
    };
    const bool entryAtPath = ::lstat(QFile::encodeName(path).constData(), &entry) == 0;
    const bool pathHoldsTheFileRead = read && atPath >= 0 && read->IsSameFile(atPath);
    CopySource source{read ? read->GetDescriptor() : -1, shown(sourceName)};
    bool sourceIsTheFileRead = read != nullptr;
    // Whether the copy builds on the file at the path, whose head must then stay what the copy was made from.
    bool buildsOnTheFileAtPath = false;
    if (overOwnFile && revision.base && fileAtPath) {
        internal::StoredState state;
        bool foreign = false;
        try {
            state = internal::readStoredState(path, revision.keys, revision.base);
        } catch (const vek::SideFileRefusedException&) {
            return cannotRead();
        } catch (const vek::SQLite3Exception& failure) {
            if (failure.GetKind() != vek::SQLite3Exception::Kind::NotADatabase)
                return cannotRead();
            foreign = true;
        } catch (const std::exception&) {
            // A store without a planning's log: no planning.
            foreign = true;
        }
        if (foreign || !state.holdsBase) {
            if (pathHoldsTheFileRead)
                return sourceOverwritten();
            if (replacing == Replacing::WhatWasRead)
                return anotherFileAtPath();
            if (!read)
                return sourceGone();
        } else {
            // Before any work: a save of someone else's since the planning was read is known at once.
            if (state.head != *revision.base && replacing == Replacing::WhatWasRead)
                return savedByAnother();
            buildsOnTheFileAtPath = true;
            if (!pathHoldsTheFileRead) {
                source = CopySource{atPath, shown(path)};
                sourceIsTheFileRead = false;
            }
        }
    } else if (overOwnFile && revision.base && !read) {
        return sourceGone();
    } else if (overOwnFile && fileAtPath && (!read || pathHoldsTheFileRead)) {
        // No revision known to compare with: the file at the path is built on as it is.
        buildsOnTheFileAtPath = true;
        if (!read && atPath >= 0) {
            source = CopySource{atPath, shown(path)};
            sourceIsTheFileRead = false;
        }
    }
    if (source.descriptor < 0)
        source.name = sourceName;

    // The copy lies in a folder of the save's own beside the target: the final rename stays on one file system, the
    // source's folder may be read-only, and no other user of the target's folder can reach the copy or its side
    // files.
    Utilities::PrivateFolder saveFolder(folder, createTemporaryFolderName());
    if (!saveFolder.isValid()) {
        LOGGER_WARN(kClassName, "cannot create the save's folder " << saveFolder.path() << ": "
                                                                   << std::strerror(saveFolder.error()));
        error = cannotWriteFolder(folder, saveFolder.error());
        return false;
    }
    struct stat replaced
    {
    };
    const bool replacedKnown =
        examinedKnown ? (replaced = examined, true) : ::stat(QFile::encodeName(path).constData(), &replaced) == 0;
    const TemporaryCopy copy =
        createTemporaryDocumentFileCopy(source, saveFolder.filePath(QString::fromLatin1(kCopyName)), path,
                                        replacedKnown ? &replaced : nullptr, folder, *progress, error);
    if (copy.path.isEmpty())
        return false;
    if (!writeRevision(copy.path, document, progress, revision)) {
        if (progress->isCanceled())
            return false;
        if (revision.baseMissing) {
            if (sourceIsTheFileRead)
                return sourceOverwritten();
            return savedByAnother();
        }
        error = cannotSave(causeOf(revision.failure, path, folder), path);
        return false;
    }
    if (overOwnFile && buildsOnTheFileAtPath) {
        // Someone else's save between the copy and now, where no lock kept it out.
        if (replacing == Replacing::WhatWasRead && revision.base && revision.parent &&
            *revision.parent != *revision.base)
            return savedByAnother();
        try {
            if (!revision.parent || internal::readHeadRevision(path, revision.keys) != *revision.parent)
                return savedByAnother();
        } catch (const std::exception&) {
            return cannotRead();
        }
    } else if (!overOwnFile) {
        if (const vek::optional<std::string> journal =
                vek::SQLite3FragmentStore::FindUnfinishedJournal(QFile::encodeName(path).toStdString())) {
            LOGGER_WARN(kClassName, "an unfinished journal lies beside " << path << ": " << *journal);
            error = causeOf(std::make_exception_ptr(vek::SideFileRefusedException(
                                *journal, vek::SideFileRefusedException::Reason::Unfinished)),
                            path, folder)
                        .sentence;
            return false;
        }
    }
    // Held from here on as the file this document was saved to, whatever later becomes of its name.
    auto saved = std::make_shared<vek::OpenedFile>(
        vek::OpenedFile::Adopt(::openat(saveFolder.descriptor(), kCopyName, O_RDONLY | O_NOFOLLOW | O_CLOEXEC)));
    const Replacement replacement = !entryAtPath    ? Replacement::NoReplace
                                    : examinedKnown ? Replacement::Exchange
                                                    : Replacement::Rename;
    Utilities::PlacementMoves moves;
    moves.place = [this, replacement](const QString& from, const QString& to, const Utilities::RenameFunction& exchange,
                                      QString& placeError) {
        return replaceProjectFile(from, to, replacement, exchange, placeError);
    };
    moves.exchangeBack = [this](const QString& from, const QString& to) { return exchangeBack(from, to); };
    moves.keepRename = [this](const QString& from, const QString& to) { return renameKeptFolder(from, to); };
    const Utilities::Placement placement =
        Utilities::placeFile(saveFolder, QString::fromLatin1(kCopyName), path,
                             replacement == Replacement::Exchange ? &entry : nullptr, moves, error);
    switch (placement.outcome) {
    case Utilities::Placement::Outcome::Placed:
        break;
    case Utilities::Placement::Outcome::NotPlaced: {
        struct stat now
        {
        };
        // A file put at a name that had none since the save looked, or another in the place of the file examined.
        if (placement.replacedBeforeRename ||
            (replacement == Replacement::NoReplace && ::lstat(QFile::encodeName(path).constData(), &now) == 0))
            return savedByAnother();
        return false;
    }
    case Utilities::Placement::Outcome::PutBack:
        // Another save replaced the file since this one examined it: theirs went back to the path.
        return savedByAnother();
    case Utilities::Placement::Outcome::Kept:
        LOGGER_ERROR(kClassName, "the file that " << path << " held is kept as " << placement.keptFile);
        return failWith(
            SavedByAnother,
            tr("Someone else saved the planning %1 after it was opened here, and the file they saved "
               "cannot be put back: %2. That file is kept as %3; the name %1 now leads to the planning as "
               "it was saved here.")
                .arg(shown(path), Utilities::describeSystemError(placement.backError), shown(placement.keptFile)));
    case Utilities::Placement::Outcome::Stranded:
        LOGGER_ERROR(kClassName, "the file that " << path << " held lies in " << placement.keptFile);
        return failWith(
            SavedByAnother,
            tr("Someone else saved the planning %1 after it was opened here, and the file they saved can "
               "be neither put back (%2) nor kept apart (%3): it lies in %4, and the name %1 now leads to "
               "the planning as it was saved here. Move that file elsewhere before a planning in its folder "
               "is opened or saved again, which would remove it.")
                .arg(shown(path), Utilities::describeSystemError(placement.backError),
                     Utilities::describeSystemError(placement.keepError), shown(placement.keptFile)));
    }
    // A rename that reported success may still have left something else at the path: only the file there, read
    // through a connection of its own that writes nothing, tells that the revision is in it.
    try {
        if (internal::readHeadRevision(path, revision.keys) != revision.head) {
            LOGGER_WARN(kClassName, "the project file " << path << " does not hold the saved revision as its head");
            error = tr("The file %1 does not hold the saved planning.").arg(shown(path));
            return false;
        }
    } catch (const std::exception& failure) {
        LOGGER_WARN(kClassName, "the project file " << path << " cannot be read back: " << failure.what());
        const Cause cause = causeOf(std::current_exception(), path, folder);
        error = !cause.sentence.isEmpty() ? cause.sentence
                : cause.reason.isEmpty()
                    ? tr("The saved planning %1 cannot be read back.").arg(shown(path))
                    : tr("The saved planning %1 cannot be read back: %2.").arg(shown(path), cause.reason);
        return false;
    }

    for (const std::shared_ptr<Model::Item>& item : document.getIndex())
        item->getRevision().setSaved();
    notSaved.disarm();
    document.setPath(path);
    document.setStoredRevision(QString::fromStdString(revision.head.ToString()));
    document.setStoreKeys(revision.keys);
    document.setSourceFile(saved->IsOpen() ? std::move(saved) : nullptr);
    document.setSaved(true);
    LOGGER_INFO(kClassName, "saving finished.");
    return true;
}

bool saveImpl(const QString& path, Model::Document& document, std::shared_ptr<Core::IProgress> progress)
{
    Revision revision;
    return writeRevision(path, document, std::move(progress), revision);
}

namespace {

bool writeRevision(const QString& path, Model::Document& document, std::shared_ptr<Core::IProgress> progress,
                   Revision& io_revision)
{
    if (!progress) {
        LOGGER_WARN(kClassName, "cannot save document without a progress object");
        return false;
    }
    std::shared_ptr<Context> context;
    try {
        context = internal::createContext(path, progress, io_revision.keys);
        io_revision.parent = context->projectLog->GetHead().GetId();
        if (io_revision.base && *io_revision.base != *io_revision.parent) {
            if (!context->revisionStore->HasRevisionWithId(*io_revision.base)) {
                LOGGER_WARN(kClassName, "the project file no longer holds the revision the document was read from");
                io_revision.baseMissing = true;
                return false;
            }
            context->base = context->revisionStore->GetRevisionById(*io_revision.base);
        }
    } catch (const std::exception& error) {
        LOGGER_WARN(kClassName, "cannot create saving context: " << error.what());
        io_revision.failure = std::current_exception();
        progress->setErrorMessage(QString::fromStdString(error.what()));
        return false;
    }

    const std::shared_ptr<Writers::DocumentWriter> documentWriter =
        Writers::DocumentWriter::create(document, path, context);
    if (!documentWriter) {
        LOGGER_WARN(kClassName, "cannot create DocumentWriter.");
        return false;
    }

    std::vector<std::pair<std::shared_ptr<Writers::Writer>, int>> work;
    qint64 total = 1;
    for (const auto& writer : documentWriter->getWriters()) {
        const int size = writer->calculateWorkSize();
        work.emplace_back(writer, size);
        total += qint64(size) + 1;
    }
    LOGGER_INFO(kClassName, "pending work size is " << total);
    progress->setTotal(total);
    progress->setValue(0);

    {
        QThreadPool pool;
        pool.setMaxThreadCount(1);
        std::atomic<bool> success{true};
        // Every task that ran counts its end here: reading the count after the wait orders this thread after
        // all of them in a way that tools which cannot see Qt's own locks see as well.
        std::atomic<int> ended{0};
        std::sort(work.begin(), work.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
        for (const auto& entry : work) {
            std::shared_ptr<Writers::Writer> writer = entry.first;
            auto task = [writer, context, &pool, &success, &ended]() {
                const Utilities::ScopeGuard countEnd([&ended]() { ended.fetch_add(1, std::memory_order_release); });
                // Nothing above a pool task could handle an exception: every one ends the save here.
                const auto fail = [&pool, &success]() {
                    success = false;
                    pool.clear();
                };
                try {
                    context->progress->step();
                    if (!context->progress->isCanceled() && writer->write())
                        return;
                    fail();
                    if (context->progress->isCanceled())
                        LOGGER_WARN(kClassName, "saving canceled.");
                    else
                        LOGGER_WARN(kClassName, "saving failed in writer.");
                } catch (const std::exception& error) {
                    fail();
                    LOGGER_ERROR(kClassName, "exception thrown: " << error.what());
                    context->recordFailure(std::current_exception());
                    context->progress->setErrorMessage(QString::fromStdString(error.what()));
                } catch (...) {
                    fail();
                    LOGGER_ERROR(kClassName, "exception thrown: unknown exception");
                }
            };
            pool.start(new Utilities::RunnableFunction(std::move(task)), 0);
        }
        const bool finished = pool.waitForDone(-1);
        ended.load(std::memory_order_acquire);
        if (!finished || progress->isCanceled() || !success) {
            LOGGER_WARN(kClassName, "saving stopped.");
            io_revision.failure = context->takeFailure();
            return false;
        }
    }

    progress->step();
    if (!documentWriter->write()) {
        LOGGER_WARN(kClassName, "saving failed in DocumentWriter.");
        io_revision.failure = context->takeFailure();
        return false;
    }

    try {
        for (const auto& entry : context->baseIndex()) {
            if (!context->fragmentIndex->HasFragmentIdByName(entry.first))
                context->fragmentIndex->SetNamedFragmentId(entry.first, entry.second);
        }
        io_revision.head = context->projectLog->Commit(*context->fragmentIndex).GetId();
    } catch (const std::exception& error) {
        LOGGER_WARN(kClassName, "cannot add revision to project log: " << error.what());
        io_revision.failure = std::current_exception();
        progress->setErrorMessage(QString::fromStdString(error.what()));
        return false;
    }

    const bool cacheWritten = Writers::DocumentCacheWriter::create(document.getCache(), context)->write();
    if (!io_revision.failure)
        io_revision.failure = context->takeFailure();
    if (!cacheWritten) {
        LOGGER_WARN(kClassName, "cannot save document cache");
        return false;
    }
    return true;
}

} // namespace

} // namespace Saving
