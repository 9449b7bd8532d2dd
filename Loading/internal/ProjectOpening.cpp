#include "Loading/internal/ProjectOpening.h"

#include "Loading/Builders/Registry.h"
#include "Loading/Context.h"

#include "Logger/Log.h"
#include "ProjectSchema/ProjectSchemaEncryptionKey.h"
#include "vek/revisions/FragmentBasedProjectRevisionStore.h"
#include "vek/revisions/ProjectLog.h"
#include "vek/revisions/SQLite3FragmentStore.h"

#include <QDir>
#include <QFileInfo>

#include <memory>

namespace Loading {
namespace internal {

namespace {

std::shared_ptr<vek::FragmentStore> createFragmentStore(const QString& path)
{
    LOGGER_INFO("Loading", "opening fragment store, path: '" << path << "'...");
    const QString temporaryDirectory = QDir::toNativeSeparators(QFileInfo(path).absolutePath()) + QDir::separator();
    const vek::EncryptionKey key(vantorel::GetProjectSchemaEncryptionKey());
    return std::make_shared<vek::SQLite3FragmentStore>(path.toUtf8().toStdString(),
                                                       temporaryDirectory.toUtf8().toStdString(), key,
                                                       vek::SQLite3FragmentStore::OpenMode::OpenExisting);
}

} // namespace

void openProject(const QString& path, Context& context)
{
    context.registry = std::make_shared<Builders::Registry>();
    context.fragmentStore = createFragmentStore(path);
    const std::shared_ptr<vek::FragmentBasedProjectRevisionStore> revisions =
        vek::FragmentBasedProjectRevisionStore::Create(context.fragmentStore);
    context.fragmentIndex = vek::ProjectLog::Open(revisions).GetHead().GetIndex();
    context.projectLog = std::make_unique<vek::ProjectLog>(vek::ProjectLog::Open(revisions));
}

} // namespace internal
} // namespace Loading
