#pragma once

#include "ProjectSchema/Uuid.h"

#include <memory>

namespace Model {
namespace Internal {

// Makes the stored object that a new document object wraps ready, in place: a default one for an empty pointer,
// and a freshly generated id for an object made in this program (empty id text), since an object is stored,
// referenced and found again by its id. Ids read from a file are never empty. Returns the pointer, so that a
// constructor can prepare its argument while it builds its base.
template <class T> std::shared_ptr<T>& prepare(std::shared_ptr<T>& data)
{
    if (!data)
        data = std::make_shared<T>();
    if (data->Id.GetValue().empty())
        data->Id = vantorel::Uuid::Generate();
    return data;
}

} // namespace Internal
} // namespace Model
