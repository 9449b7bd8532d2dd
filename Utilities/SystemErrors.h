#pragma once

#include "UtilitiesExport.h"

#include <QString>

namespace Utilities {

// The system's reason of a failed file operation in the user's language, as a phrase that can end a sentence ("the
// disk is full", "permission denied"); for a reason without a phrase of its own, its number and the system's text.
UTILITIES_EXPORT QString describeSystemError(int code);

// Whether a refusal of chmod or chown with this errno value may pass: the file system keeps no modes or owners (FAT
// through FUSE says ENOSYS, the kernel's vfat EPERM, shares EOPNOTSUPP), or the system does not let this user give
// the file away (EPERM); the file is as usable either way.
UTILITIES_EXPORT bool mayPassPermissionRefusal(int code);

} // namespace Utilities
