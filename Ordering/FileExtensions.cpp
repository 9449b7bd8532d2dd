/*
 * Keeps one shared string per extension, so the getters can return references and the tests
 * compare without building a string.
 */
#include "Ordering/FileExtensions.h"

namespace Ordering {

namespace {

// Initializers of static objects elsewhere must not rely on these strings being built yet.
const QString project_file_extension = QStringLiteral("vantorel");
const QString archive_file_extension = QStringLiteral("vantorel");
const QString data_file_extension = QStringLiteral("dat");
const QString delta_file_extension = QStringLiteral("delta");
const QString backup_file_extension = QStringLiteral("bak");

} // namespace

const QString& FileExtensions::getProjectFileExtension()
{
    return project_file_extension;
}

// Project and archive extensions have the same text, so "VANTOREL" passes both tests and cannot
// tell the two apart.
bool FileExtensions::isProjectFile(const QString& extension)
{
    return extension.compare(project_file_extension, Qt::CaseInsensitive) == 0;
}

const QString& FileExtensions::getArchiveFileExtension()
{
    return archive_file_extension;
}

bool FileExtensions::isArchiveFile(const QString& extension)
{
    return extension.compare(archive_file_extension, Qt::CaseInsensitive) == 0;
}

const QString& FileExtensions::getDataFileExtension()
{
    return data_file_extension;
}

const QString& FileExtensions::getDeltaFileExtension()
{
    return delta_file_extension;
}

const QString& FileExtensions::getBackupFileExtension()
{
    return backup_file_extension;
}

} // namespace Ordering
