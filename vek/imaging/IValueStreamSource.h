#pragma once

#include <vector>

namespace vek {

// Produces the chunks of a value stream.
template <typename T> class IValueStreamSource
{
public:
    virtual ~IValueStreamSource() = default;

    // Replaces the vector's contents by the next chunk; an empty chunk means there is nothing more.
    virtual void ReadNextValues(std::vector<T>& o_values) = 0;
};

} // namespace vek
