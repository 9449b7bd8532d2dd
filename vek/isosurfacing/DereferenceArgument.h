#pragma once

#include <stdexcept>
#include <string>

namespace vek {

// The object a pointer-like argument refers to; an empty pointer throws std::invalid_argument "<name> cannot be
// nullptr".
template <typename TPointer> auto& DereferenceArgument(const TPointer& ip_pointer, const char* i_name)
{
    if (!ip_pointer) {
        throw std::invalid_argument(std::string(i_name) + " cannot be nullptr");
    }
    return *ip_pointer;
}

} // namespace vek
