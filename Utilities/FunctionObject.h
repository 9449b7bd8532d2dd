#pragma once

#include "UtilitiesExport.h"

#include <QObject>

#include <functional>

namespace Utilities {

// A Qt object that holds a function to be invoked later, for code that wants an object (a parent, a thread
// affinity) where it has a function. Threads: like any QObject.
class UTILITIES_EXPORT FunctionObject : public QObject
{
public:
    FunctionObject(std::function<void()> function, QObject* parent = nullptr);
    ~FunctionObject() override;

    void setFunction(std::function<void()> function);
    const std::function<void()>& getFunction() const;

    // Calls the function when one is set.
    void invoke() const;

private:
    std::function<void()> m_function;
};

} // namespace Utilities
