#pragma once

#include "CoreExport.h"

#include <QString>

#include <sys/types.h>

namespace Core {

// The name of the user with that id where the system knows one, else the id: how the program names an owner of a
// file to the user. Threads: any.
CORE_EXPORT QString userName(uid_t user);

} // namespace Core
