/*
 * Accepts or refuses a text as one file name by its characters alone; the disk is never asked, so
 * an accepted name need not exist.
 */
#include "Utilities/FileNames.h"

namespace Utilities {

bool FileNames::isSafeComponent(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7f ||
            c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

} // namespace Utilities
