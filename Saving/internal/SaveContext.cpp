#include "Saving/internal/SaveContext.h"

#include "Saving/Context.h"

#include "Logger/Log.h"
#include "ProjectSchema/ProjectSchemaEncryptionKey.h"
#include "vek/revisions/FragmentBasedProjectRevisionStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <utility>

namespace Saving {
namespace internal {

namespace {

std::shared_ptr<vek::SQLite3FragmentStore> createFragmentStore(const QString& path,
                                                               vek::SQLite3FragmentStore::OpenMode mode)
{
    const QString directory = QDir::toNativeSeparators(QFileInfo(path).absolutePath()) + QDir::separator();
    return std::make_shared<vek::SQLite3FragmentStore>(QFile::encodeName(path).toStdString(),
                                                       QFile::encodeName(directory).toStdString(),
                                                       vantorel::GetProjectSchemaEncryptionKey(), mode);
}

} // namespace

std::shared_ptr<Context> createContext(const QString& path, std::shared_ptr<Core::IProgress> progress)
{
    auto context = std::make_shared<Context>();
    context->progress = std::move(progress);
    LOGGER_INFO("Saving", "creating fragment store, path: " << path << "...");
    context->fragmentStore = createFragmentStore(path, vek::SQLite3FragmentStore::OpenMode::CreateOrOpen);
    context->fragmentIndex = std::make_unique<vek::FragmentIndex>();
    context->revisionStore = vek::FragmentBasedProjectRevisionStore::Create(context->fragmentStore);
    context->projectLog = std::make_unique<vek::ProjectLog>(vek::ProjectLog::Open(context->revisionStore));
    return context;
}

vek::ProjectRevisionId readHeadRevision(const QString& path)
{
    const auto store = createFragmentStore(path, vek::SQLite3FragmentStore::OpenMode::OpenExisting);
    return vek::ProjectLog::Open(vek::FragmentBasedProjectRevisionStore::Create(store)).GetHead().GetId();
}

} // namespace internal
} // namespace Saving
