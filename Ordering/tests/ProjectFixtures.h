#pragma once

#include "ProjectSchema/ProjectSchemaEncryptionKey.h"
#include "testsupport/ProjectFileWriter.h"
#include "vek/revisions/FragmentBasedProjectRevisionStore.h"
#include "vek/revisions/ProjectLog.h"
#include "vek/revisions/SQLite3FragmentStore.h"

#include <QFileInfo>
#include <QString>

#include <memory>
#include <string>

namespace OrderingTest {

inline std::shared_ptr<vek::SQLite3FragmentStore> openStore(const QString& path)
{
    return std::make_shared<vek::SQLite3FragmentStore>(path.toStdString(),
                                                       QFileInfo(path).absolutePath().toStdString() + "/",
                                                       vek::EncryptionKey(vantorel::GetProjectSchemaEncryptionKey()),
                                                       vek::SQLite3FragmentStore::OpenMode::OpenExisting);
}

inline std::string fragmentName(int i)
{
    return "object-" + std::to_string(i);
}

// A new project file whose one revision names the given number of fragments, each of its own content.
inline vek::ProjectRevision writeProject(const QString& path, const std::string& seed, int fragments = 4)
{
    TestSupport::ProjectFileWriter writer = TestSupport::ProjectFileWriter::createFile(path.toStdString());
    for (int i = 0; i < fragments; ++i)
        writer.addFragment(fragmentName(i), seed + " content of " + fragmentName(i), "application/octet-stream", true);
    return writer.commit();
}

// One save of the application: a new head revision on top of the file's head, with one fragment changed.
inline vek::ProjectRevision saveProject(const QString& path, const std::string& content, int fragment = 0)
{
    const std::shared_ptr<vek::SQLite3FragmentStore> store = openStore(path);
    TestSupport::ProjectFileWriter writer(store);
    writer.index() = vek::ProjectLog::Open(vek::FragmentBasedProjectRevisionStore::Create(store)).GetHead().GetIndex();
    writer.removeIndexEntry(fragmentName(fragment));
    writer.addFragment(fragmentName(fragment), content, "application/octet-stream", true);
    return writer.commit();
}

} // namespace OrderingTest
