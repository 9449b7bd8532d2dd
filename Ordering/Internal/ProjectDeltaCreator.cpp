/*
 * Compares two local project files and writes what the working copy has gained over the original
 * into a delta file. Both are opened as revision logs; the original supplies its head id, while
 * revisions and fragments come from the working copy. Walking back from the working head finds the
 * first revision after that base, and the exporter then streams the new chain through compression
 * and encryption into a file prepared beforehand. Missing ancestry, an unopened file, stream
 * errors and standard exceptions end as a logged false.
 */
#include "Ordering/Internal/ProjectDeltaCreator.h"

#include "Logger/Log.h"
#include "ProjectSchema/ProjectSchemaEncryptionKey.h"
#include "VekCrypto/EncryptedOutputStreamWrapper.h"
#include "VekUtility/PrivateFiles.h"
#include "VekUtility/ZlibStreamWrapper.h"
#include "vek/revisions/FragmentBasedProjectRevisionStore.h"
#include "vek/revisions/NullRevisionId.h"
#include "vek/revisions/ProjectLog.h"
#include "vek/revisions/ProjectRevisionChain.h"
#include "vek/revisions/ProjectRevisionExporter.h"
#include "vek/revisions/SQLite3FragmentStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <exception>
#include <fstream>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

namespace Ordering {
namespace Internal {

namespace {

constexpr const char* kProjectDeltaCreatorClassName = "ProjectDeltaCreator";

vek::ProjectLog openProjectLog(const QString& path)
{
    LOGGER_INFO(kProjectDeltaCreatorClassName, "opening project log, path: '" << path << "'...");
    // The store's temporary directory is the project file's own folder, handed over with a
    // trailing separator.
    const QString temporaryDirectory = QDir::toNativeSeparators(QFileInfo(path).absolutePath()) + QDir::separator();
    // Opens without creating anything; nothing here writes through it.
    auto store = std::make_shared<vek::SQLite3FragmentStore>(
        path.toUtf8().toStdString(), temporaryDirectory.toUtf8().toStdString(),
        vek::EncryptionKey(vantorel::GetProjectSchemaEncryptionKey()),
        vek::SQLite3FragmentStore::OpenMode::OpenExisting);
    return vek::ProjectLog::Open(vek::FragmentBasedProjectRevisionStore::Create(std::move(store)));
}

// Exports into the three layers and closes them innermost first, each completing its output into the next, so
// that a failure while the last bytes go out counts as a failed export.
int exportToFile(const vek::ProjectRevisionExporter& exporter, std::ofstream& file)
{
    int result = vek::ProjectRevisionExporter::StreamFailed;
    bool closed = false;
    {
        vek::EncryptedOutputStreamWrapper encrypted(file,
                                                    vek::EncryptionKey(vantorel::GetProjectSchemaEncryptionKey()));
        {
            // The inner braces matter: compressed must be destroyed, and so finished, while
            // encrypted still accepts data.
            vek::ZlibStreamWrapper::OutputStream compressed = vek::ZlibStreamWrapper::Compress(encrypted);
            result = exporter.Export(compressed);
        }
        closed = encrypted.close();
    }
    // Closed before the result is judged, because close flushes the buffer and sets failbit when
    // that fails; file.fail then covers the earlier writes too.
    file.close();
    // A failure of Export itself is passed on unchanged: a missing fragment stays a missing
    // fragment even when closing failed as well.
    if (result == vek::ProjectRevisionExporter::Success && (!closed || file.fail()))
        return vek::ProjectRevisionExporter::StreamFailed;
    return result;
}

} // namespace

bool createProjectDelta(const QString& projectFilePath, const QString& originalProjectFilePath,
                        const QString& projectDeltaFilePath)
{
    try {
        const vek::ProjectLog working = openProjectLog(projectFilePath);
        const vek::ProjectLog original = openProjectLog(originalProjectFilePath);
        const std::shared_ptr<vek::ProjectRevisionStore>& revisions = working.GetRevisions();

        const vek::ProjectRevision nullRevision = revisions->GetRevisionById(vek::NullRevisionId);
        const vek::ProjectRevisionId baseId = original.GetHead().GetId();
        // The base id comes from the original, but the revision is looked up in the working copy's
        // store, from which the chains below are built.
        const vek::ProjectRevision base = revisions->GetRevisionById(baseId);
        // Equal heads mean that the working copy has no revision beyond the original. This counts
        // as a failure, and no delta file is touched.
        if (base == working.GetHead()) {
            LOGGER_WARN(kProjectDeltaCreatorClassName, "no revisions to create project delta from.");
            return false;
        }

        // Steps from the working head towards the root until the parent is the base. With a
        // history A, B, C, D and the original at B, first goes from D to C and stops, as C's
        // parent is B; the delta then carries C and D.
        vek::ProjectRevision first = working.GetHead();
        while (first.GetParentId() && *first.GetParentId() != baseId)
            first = revisions->GetRevisionById(*first.GetParentId());
        // The walk ran out of parents, so the original's head is no ancestor of the working head.
        if (!first.GetParentId()) {
            LOGGER_WARN(kProjectDeltaCreatorClassName, "cannot find base revision in the project file.");
            return false;
        }

        vek::ProjectRevisionExporter exporter(working.GetFragments());
        // The base chain first: new revisions are accepted only on top of a known parent.
        exporter.AddBaseRevisions(vek::ProjectRevisionChain(nullRevision, base));
        exporter.AddRevisions(vek::ProjectRevisionChain(first, working.GetHead()));

        // The delta is made private to the user before the stream opens it: the stream keeps the file's mode.
        const std::string deltaPath = QFile::encodeName(projectDeltaFilePath).toStdString();
        // A negative value reports failure. The descriptor itself is not needed further and is
        // closed at once, because ofstream opens by name.
        const int created = vek::PrivateFiles::OpenFile(deltaPath, O_WRONLY | O_TRUNC);
        if (created >= 0)
            ::close(created);
        // The stream stays closed when the private file could not be made, so the is_open test
        // below answers for both failures.
        std::ofstream file;
        if (created >= 0)
            file.open(deltaPath, std::ios::out | std::ios::binary | std::ios::trunc);
        if (!file.is_open()) {
            LOGGER_WARN(kProjectDeltaCreatorClassName,
                        "cannot open project delta file for writing: " << projectDeltaFilePath);
            return false;
        }

        // On failure the delta file stays behind, possibly cut short, so callers must go by the
        // return value and not by the file's existence. The next call truncates it.
        const int result = exportToFile(exporter, file);
        if (result == vek::ProjectRevisionExporter::StreamFailed) {
            LOGGER_WARN(kProjectDeltaCreatorClassName, "cannot export project delta to file, error: "
                                                           << "output error");
            return false;
        }
        // A result besides Success and StreamFailed is logged as a missing fragment.
        if (result != vek::ProjectRevisionExporter::Success) {
            LOGGER_WARN(kProjectDeltaCreatorClassName, "cannot export project delta to file, error: "
                                                           << "missing fragment");
            return false;
        }
        LOGGER_INFO(kProjectDeltaCreatorClassName, "delta from revision "
                                                       << first.GetId().GetHash().ToString() << " to revision "
                                                       << working.GetHead().GetId().GetHash().ToString() << " saved to "
                                                       << projectDeltaFilePath);
        return true;
    } catch (const std::exception& error) {
        LOGGER_WARN(kProjectDeltaCreatorClassName, "cannot create project delta, error: " << error.what());
        return false;
    }
}

} // namespace Internal
} // namespace Ordering
