#pragma once

namespace vantorel {

// The result of reading an implant mesh file; callers print and compare the numbers.
enum class WqmLoadError : int
{
    Success = 0,
    BadFormat = 1,
    BadPassword = 2,
};

} // namespace vantorel
