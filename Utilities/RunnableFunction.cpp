#include "Utilities/RunnableFunction.h"

#include <utility>

namespace Utilities {

RunnableFunction::RunnableFunction(std::function<void()> function) : m_function(std::move(function)) {}

RunnableFunction::~RunnableFunction() = default;

void RunnableFunction::run()
{
    if (m_function)
        m_function();
}

} // namespace Utilities
