#pragma once

#include "CoreExport.h"

#include <memory>

namespace Core {

namespace Private {

// Logs "Memory: expected object was deleted!" at fatal level and aborts.
[[noreturn]] CORE_EXPORT void abortOnDeletedObject();

} // namespace Private

// The object behind a weak reference that must still exist. An expired or empty reference is a broken
// invariant: it is logged at fatal level and the process aborts.
template <class T> std::shared_ptr<T> getShared(const std::weak_ptr<T>& weak)
{
    std::shared_ptr<T> shared = weak.lock();
    if (!shared)
        Private::abortOnDeletedObject();
    return shared;
}

} // namespace Core
