#pragma once

#include "VekMesh3D/TIIndexedLayer.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace vek {

// The vector-backed indexed layer. Indices past the end throw std::out_of_range.
template <typename T> class TIndexedLayer : public TIIndexedLayer<T>
{
public:
    TIndexedLayer() = default;
    explicit TIndexedLayer(std::size_t i_size, const T& i_value = T()) : m_values(i_size, i_value) {}

    T GetValueAt(std::size_t i_index) const override { return m_values.at(i_index); }
    void SetValueAt(std::size_t i_index, const T& i_value) override { m_values.at(i_index) = i_value; }
    // std::fill, so that the packed std::vector<bool> of a flag layer works too.
    void SetAll(const T& i_value) override { std::fill(m_values.begin(), m_values.end(), i_value); }
    std::size_t GetSize() const override { return m_values.size(); }

    const std::vector<T>& GetValues() const { return m_values; }

private:
    std::vector<T> m_values;
};

} // namespace vek
