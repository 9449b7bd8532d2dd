#pragma once

#include <string>

namespace IsosurfacingTests {

// The message of the TException the call throws, or "no exception".
template <typename TException, typename TCall> std::string ErrorMessage(TCall i_call)
{
    try {
        i_call();
    } catch (const TException& error) {
        return error.what();
    }
    return "no exception";
}

} // namespace IsosurfacingTests
