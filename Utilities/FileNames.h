#pragma once

#include "UtilitiesExport.h"

#include <QString>

namespace Utilities {

// Outside ids (orders, cases) become file names; this is the one test that such a text names a file inside its
// folder and nothing else.
class UTILITIES_EXPORT FileNames
{
public:
    FileNames() = delete;

    // True for a single file-name component: not empty, not "." or "..", and without "/", "\\", NUL or any
    // control character.
    static bool isSafeComponent(const QString& name);
};

} // namespace Utilities
