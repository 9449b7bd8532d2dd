#pragma once

#include "SavingExport.h"

#include <QString>

namespace Saving {
namespace internal {

// A new hidden project file name: ".%1.vantorel" with a new uuid.
SAVING_EXPORT QString createHiddenProjectFileName();

} // namespace internal
} // namespace Saving
