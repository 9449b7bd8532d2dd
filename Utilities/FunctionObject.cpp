/*
 * Keeps a std::function in a QObject, replaces it on request and calls it synchronously in the
 * caller's thread.
 */
#include "Utilities/FunctionObject.h"

#include <utility>

namespace Utilities {

FunctionObject::FunctionObject(std::function<void()> function, QObject* parent)
    : QObject(parent), m_function(std::move(function))
{
}

FunctionObject::~FunctionObject() = default;

void FunctionObject::setFunction(std::function<void()> function)
{
    m_function = std::move(function);
}

const std::function<void()>& FunctionObject::getFunction() const
{
    return m_function;
}

void FunctionObject::invoke() const
{
    // Calling an empty std::function would throw std::bad_function_call.
    if (m_function)
        m_function();
}

} // namespace Utilities
