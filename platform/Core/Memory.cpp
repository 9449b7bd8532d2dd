/*
 * Logs and aborts for getShared, whose header thus needs no logger.
 */
#include "Core/Memory.h"

#include "Logger/Log.h"

namespace Core::Private {

void abortOnDeletedObject()
{
    LOGGER_FATAL_ABORT("Memory", "expected object was deleted!");
}

} // namespace Core::Private
