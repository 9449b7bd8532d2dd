#pragma once

#include "OrderingExport.h"

#include <QString>

namespace Ordering {

// The file extensions of the system, each without a leading dot. The tests compare a bare extension (a file's
// suffix) as a whole, ignoring letter case.
class ORDERING_EXPORT FileExtensions
{
public:
    FileExtensions() = delete;

    static const QString& getProjectFileExtension();
    static bool isProjectFile(const QString& extension);
    static const QString& getArchiveFileExtension();
    static bool isArchiveFile(const QString& extension);
    // An order's local project file, its project delta and its original project file.
    static const QString& getDataFileExtension();
    static const QString& getDeltaFileExtension();
    static const QString& getBackupFileExtension();
};

} // namespace Ordering
