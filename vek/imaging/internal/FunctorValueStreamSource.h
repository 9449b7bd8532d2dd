#pragma once

#include "vek/imaging/IValueStreamSource.h"

#include <utility>
#include <vector>

namespace vek {
namespace internal {

// A value stream source that calls a functor on the chunk vector.
template <typename T, typename Functor> class FunctorValueStreamSource : public IValueStreamSource<T>
{
public:
    explicit FunctorValueStreamSource(Functor i_functor) : m_functor(std::move(i_functor)) {}

    void ReadNextValues(std::vector<T>& o_values) override { m_functor(o_values); }

private:
    Functor m_functor;
};

} // namespace internal
} // namespace vek
