#pragma once

#include <optional>

namespace vek {

// A value plus a flag telling whether it is present.
template <class T> using optional = std::optional<T>;

using std::nullopt;

} // namespace vek
