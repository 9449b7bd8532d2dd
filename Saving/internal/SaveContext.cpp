/*
 * Opens a project file's fragment store, either read-write with the parts of a save gathered in
 * one Context, or read-only to learn which revisions the file holds. Each way goes through
 * createFragmentStore, so path encoding, temporary directory and key are chosen alike. The layers
 * build on one another in a fixed order: the store, the revision store over it, the log over that,
 * and then the head.
 */
#include "Saving/internal/SaveContext.h"

#include "Saving/Context.h"

#include "Logger/Log.h"
#include "ProjectSchema/ProjectSchemaEncryptionKey.h"
#include "vek/revisions/FragmentBasedProjectRevisionStore.h"
#include "vek/revisions/SQLite3DerivedKeys.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <utility>

namespace Saving {
namespace internal {

namespace {

std::shared_ptr<vek::SQLite3FragmentStore> createFragmentStore(const QString& path,
                                                               vek::SQLite3FragmentStore::OpenMode mode,
                                                               std::shared_ptr<vek::SQLite3DerivedKeys> keys)
{
    // The store's temporary files go into the folder of the project file itself, given with a
    // trailing separator: "/data/a.vantorel" gives "/data/".
    const QString directory = QDir::toNativeSeparators(QFileInfo(path).absolutePath()) + QDir::separator();
    const vek::EncryptionKey key(vantorel::GetProjectSchemaEncryptionKey());
    const std::string file = QFile::encodeName(path).toStdString();
    const std::string temporaryDirectory = QFile::encodeName(directory).toStdString();
    if (!keys)
        return std::make_shared<vek::SQLite3FragmentStore>(file, temporaryDirectory, key, mode);
    return std::make_shared<vek::SQLite3FragmentStore>(file, temporaryDirectory, key, mode, std::move(keys));
}

} // namespace

std::shared_ptr<Context> createContext(const QString& path, std::shared_ptr<Core::IProgress> progress,
                                       std::shared_ptr<vek::SQLite3DerivedKeys> keys)
{
    // When a later step throws, this pointer drops the partly filled context, so a caller gets a
    // complete one or none.
    auto context = std::make_shared<Context>();
    context->progress = std::move(progress);
    LOGGER_INFO("Saving", "creating fragment store, path: " << path << "...");
    context->fragmentStore =
        createFragmentStore(path, vek::SQLite3FragmentStore::OpenMode::CreateOrOpen, std::move(keys));
    context->fragmentIndex = std::make_unique<vek::FragmentIndex>();
    context->revisionStore = vek::FragmentBasedProjectRevisionStore::Create(context->fragmentStore);
    context->projectLog = std::make_unique<vek::ProjectLog>(vek::ProjectLog::Open(context->revisionStore));
    // The log must be open before this: the base is the head as it stands at opening.
    context->base = context->projectLog->GetHead();
    return context;
}

vek::ProjectRevisionId readHeadRevision(const QString& path, std::shared_ptr<vek::SQLite3DerivedKeys> keys)
{
    // The store is local, so this function's hold on it ends at the return; only the id goes out.
    const auto store = createFragmentStore(path, vek::SQLite3FragmentStore::OpenMode::ReadOnly, std::move(keys));
    return vek::ProjectLog::Open(vek::FragmentBasedProjectRevisionStore::Create(store)).GetHead().GetId();
}

StoredState readStoredState(const QString& path, std::shared_ptr<vek::SQLite3DerivedKeys> keys,
                            const vek::optional<vek::ProjectRevisionId>& base)
{
    const auto store = createFragmentStore(path, vek::SQLite3FragmentStore::OpenMode::ReadOnly, std::move(keys));
    const auto revisions = vek::FragmentBasedProjectRevisionStore::Create(store);
    StoredState state;
    state.head = vek::ProjectLog::Open(revisions).GetHead().GetId();
    // Without a base the answer is false. A base equal to the head needs no lookup; otherwise the
    // revisions are searched by id, so with base A and a head C that was saved later, the file
    // still counts as holding A.
    state.holdsBase = base && (state.head == *base || revisions->HasRevisionWithId(*base));
    return state;
}

} // namespace internal
} // namespace Saving
