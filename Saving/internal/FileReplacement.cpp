/*
 * Builds a dot-prefixed project file name around a fresh uuid, so that saves get different names.
 */
#include "Saving/internal/FileReplacement.h"

#include "ProjectSchema/Uuid.h"

namespace Saving {
namespace internal {

QString createHiddenProjectFileName()
{
    return QStringLiteral(".%1.vantorel").arg(QString::fromStdString(vantorel::Uuid::Generate().GetValue()));
}

} // namespace internal
} // namespace Saving
