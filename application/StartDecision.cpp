#include "StartDecision.h"

#include "Logger/Log.h"

namespace EditorApp {

std::optional<int> exitCodeForInstanceResult(int result)
{
    switch (result) {
    case 0:
        return std::nullopt;
    case 1:
        return 0;
    case 2:
        return -2;
    default:
        LOGGER_ERROR("main", "unexpected result from single instance controller start function!");
        return -3;
    }
}

} // namespace EditorApp
