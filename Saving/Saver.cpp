#include "Saving/Saver.h"

#include "Saving/Context.h"
#include "Saving/Writers/DocumentCacheWriter.h"
#include "Saving/Writers/DocumentWriter.h"
#include "Saving/internal/SaveContext.h"
#include "Saving/internal/SaveFolder.h"
#include "Saving/internal/SaveLeftovers.h"

#include "Core/IProgress.h"
#include "Logger/Log.h"
#include "Model/Document.h"
#include "Utilities/FileReplacement.h"
#include "Utilities/RunnableFunction.h"
#include "Utilities/ScopeGuard.h"
#include "VekUtility/FileLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <exception>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace Saving {

namespace {

const char* const kClassName = "Saving";

// The hidden copy of the project file in the save's folder, created exclusively and held open while the save runs;
// not held on failure. The folder takes it away with itself.
struct TemporaryCopy
{
    QString path;
    vek::FileLock lock;
};

QString systemReason(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// The reason of a failure goes to o_error, naming the target: the copy is nothing the user knows.
TemporaryCopy createTemporaryDocumentFileCopy(const QString& projectPath, const QString& temporaryPath,
                                              const QString& targetPath, QString& o_error)
{
    TemporaryCopy copy;
    copy.lock = vek::FileLock::CreateExclusive(QFile::encodeName(temporaryPath).toStdString(), 0600);
    if (!copy.lock.IsHeld()) {
        const QString reason = systemReason(copy.lock.GetError());
        o_error = QStringLiteral("cannot write %1: %2").arg(targetPath, reason);
        LOGGER_WARN(kClassName, "cannot create temporary file " << temporaryPath << ": " << reason);
        return copy;
    }
    struct stat status
    {
    };
    if (::stat(QFile::encodeName(projectPath).constData(), &status) == 0) {
        QString error;
        // The save writes the copy: a read-only source saved under another name gives a file its owner can write.
        if (::fchmod(copy.lock.GetDescriptor(), (status.st_mode & 07777) | S_IRUSR | S_IWUSR) != 0)
            error = QStringLiteral("cannot set the permissions of %1: %2").arg(targetPath, systemReason(errno));
        if (!error.isEmpty() || !Utilities::copyInto(projectPath, copy.lock.GetDescriptor(), targetPath, error)) {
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

// Adds the revision to the project file at path, as saveImpl does; o_head, when given, takes the new revision's id.
bool writeRevision(const QString& path, Model::Document& document, std::shared_ptr<Core::IProgress> progress,
                   vek::ProjectRevisionId* o_head);

// Whether the file at path, opened anew, has the revision as its head; the reason goes to o_error, naming the file.
bool holdsRevision(const QString& path, const vek::ProjectRevisionId& revision, QString& o_error)
{
    try {
        if (internal::readHeadRevision(path) == revision)
            return true;
    } catch (const std::exception& failure) {
        LOGGER_WARN(kClassName, "the project file " << path << " cannot be read back: " << failure.what());
        o_error =
            QStringLiteral("the file %1 cannot be read back: %2").arg(path, QString::fromStdString(failure.what()));
        return false;
    }
    LOGGER_WARN(kClassName, "the project file " << path << " does not hold the saved revision as its head");
    o_error = QStringLiteral("the file %1 does not hold the saved planning").arg(path);
    return false;
}

// A project file without any write permission bit was made read-only on purpose: it is not replaced.
bool isReadOnlyFile(const QString& path)
{
    struct stat status
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode) &&
           (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

} // namespace

Saver::Saver(QObject* parent) : QObject(parent) {}

Saver::~Saver() = default;

QString Saver::createTemporaryFolderName() const
{
    return internal::createSaveFolderName();
}

bool Saver::replaceProjectFile(const QString& temporaryPath, const QString& targetPath, QString& error) const
{
    bool renameTried = false;
    if (Utilities::replaceFile(temporaryPath, targetPath, error, &Utilities::renameFile, &Utilities::syncFolder,
                               &renameTried))
        return true;
    LOGGER_WARN(kClassName, error);
    if (renameTried)
        LOGGER_WARN(kClassName, "cannot rename temporary file to project file");
    return false;
}

bool Saver::save(const QString& path, Model::Document& document, std::shared_ptr<Core::IProgress> progress)
{
    if (!progress) {
        LOGGER_WARN(kClassName, "cannot save document without a progress object");
        return false;
    }
    LOGGER_INFO(kClassName, "saving document to \"" << path << "\" started.");
    progress->setDescription(tr("Writing document file..."));
    progress->setValue(0);

    document.setSaving();
    // A failed save leaves the history as the file has it, so the next save records this program again.
    const vantorel::ModificationHistory history = document.getCaseData().ModificationHistory;
    Utilities::ScopeGuard notSaved([&document, history]() {
        document.getCaseData().ModificationHistory = history;
        document.setSaved(false);
    });

    // The shell shows the system's reason of a failure with its message.
    QString error;
    Utilities::ScopeGuard tellError([&progress, &error]() {
        if (!error.isEmpty())
            progress->setErrorMessage(error);
    });
    if (isReadOnlyFile(path)) {
        LOGGER_WARN(kClassName, "cannot save: project file " << path << " is read-only");
        error = QStringLiteral("the project file %1 is read-only").arg(path);
        return false;
    }
    // The copy lies in a folder of the save's own beside the target: the final rename stays on one file system, the
    // source's folder may be read-only, and no other user of the target's folder can reach the copy or its side
    // files.
    const QString folder = QFileInfo(path).absolutePath();
    internal::removeSaveLeftovers(folder, {path, document.getPath()});
    const internal::SaveFolder saveFolder(folder, createTemporaryFolderName());
    if (!saveFolder.isValid()) {
        const QString reason = systemReason(saveFolder.error());
        LOGGER_WARN(kClassName, "cannot create the save's folder " << saveFolder.path() << ": " << reason);
        error = QStringLiteral("cannot write %1: %2").arg(path, reason);
        return false;
    }
    const TemporaryCopy copy = createTemporaryDocumentFileCopy(
        document.getPath(), saveFolder.filePath(QFileInfo(path).fileName()), path, error);
    if (copy.path.isEmpty())
        return false;
    vek::ProjectRevisionId head;
    if (!writeRevision(copy.path, document, progress, &head))
        return false;
    if (!replaceProjectFile(copy.path, path, error))
        return false;
    // A rename that reported success may still have left something else at the path: only the file there, read
    // through a connection of its own, tells that the revision is in it.
    if (!holdsRevision(path, head, error))
        return false;

    for (const std::shared_ptr<Model::Item>& item : document.getIndex())
        item->getRevision().setSaved();
    notSaved.disarm();
    document.setPath(path);
    document.setSaved(true);
    LOGGER_INFO(kClassName, "saving finished.");
    return true;
}

bool saveImpl(const QString& path, Model::Document& document, std::shared_ptr<Core::IProgress> progress)
{
    return writeRevision(path, document, std::move(progress), nullptr);
}

namespace {

bool writeRevision(const QString& path, Model::Document& document, std::shared_ptr<Core::IProgress> progress,
                   vek::ProjectRevisionId* o_head)
{
    if (!progress) {
        LOGGER_WARN(kClassName, "cannot save document without a progress object");
        return false;
    }
    std::shared_ptr<Context> context;
    try {
        context = internal::createContext(path, progress);
    } catch (const std::exception& error) {
        LOGGER_WARN(kClassName, "cannot create saving context: " << error.what());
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
            return false;
        }
    }

    progress->step();
    if (!documentWriter->write()) {
        LOGGER_WARN(kClassName, "saving failed in DocumentWriter.");
        return false;
    }

    try {
        const vek::FragmentIndex& head = context->projectLog->GetHead().GetIndex();
        for (const auto& entry : head) {
            if (!context->fragmentIndex->HasFragmentIdByName(entry.first))
                context->fragmentIndex->SetNamedFragmentId(entry.first, entry.second);
        }
        const vek::ProjectRevision committed = context->projectLog->Commit(*context->fragmentIndex);
        if (o_head)
            *o_head = committed.GetId();
    } catch (const std::exception& error) {
        LOGGER_WARN(kClassName, "cannot add revision to project log: " << error.what());
        progress->setErrorMessage(QString::fromStdString(error.what()));
        return false;
    }

    if (!Writers::DocumentCacheWriter::create(document.getCache(), context)->write()) {
        LOGGER_WARN(kClassName, "cannot save document cache");
        return false;
    }
    return true;
}

} // namespace

} // namespace Saving
