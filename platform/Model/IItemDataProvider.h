#pragma once

#include "ProjectSchema/Uuid.h"

namespace Model {

// What an item reads of the stored object behind it. The references point into the stored object, which the
// provider keeps alive.
class IItemDataProvider
{
public:
    virtual ~IItemDataProvider() = default;

    virtual const vantorel::Uuid& getId() const = 0;
};

} // namespace Model
