#pragma once

#include <cstddef>

namespace vek {

// One value per index (per point, per triangle, ...) of a mesh.
template <typename T> class TIIndexedLayer
{
public:
    virtual ~TIIndexedLayer() = default;

    virtual T GetValueAt(std::size_t i_index) const = 0;
    virtual void SetValueAt(std::size_t i_index, const T& i_value) = 0;
    virtual void SetAll(const T& i_value) = 0;
    virtual std::size_t GetSize() const = 0;
};

} // namespace vek
