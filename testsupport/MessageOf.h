#pragma once

#include <string>

namespace TestSupport {

// The message of the Exception the action throws, or "nothing thrown"; other exceptions pass through.
template <class Exception, class Action> std::string MessageOf(Action&& i_action)
{
    try {
        i_action();
    } catch (Exception const& e) {
        return e.what();
    }
    return "nothing thrown";
}

} // namespace TestSupport
