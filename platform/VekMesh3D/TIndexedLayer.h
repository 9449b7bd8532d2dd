/*
 * Stores the values of a mesh layer behind the TIIndexedLayer interface: one vector element per
 * index in general, one bit per index for bool. The size is given at construction and the setters
 * write only within it. GetValues and GetWords expose the storage itself for reading in bulk.
 */
#pragma once

#include "VekMesh3D/TIIndexedLayer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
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
    void SetAll(const T& i_value) override { std::fill(m_values.begin(), m_values.end(), i_value); }
    std::size_t GetSize() const override { return m_values.size(); }

    const std::vector<T>& GetValues() const { return m_values; }

private:
    std::vector<T> m_values;
};

// Flags packed 64 to a word: entry i is bit i mod 64 of word i / 64. Bits past the size stay clear.
template <> class TIndexedLayer<bool> : public TIIndexedLayer<bool>
{
public:
    TIndexedLayer() = default;
    // Rounds up to whole words: 64 flags take one word, 65 take two, none take none.
    explicit TIndexedLayer(std::size_t i_size, bool i_value = false) : m_size(i_size), m_words((i_size + 63) / 64)
    {
        SetAll(i_value);
    }

    bool GetValueAt(std::size_t i_index) const override
    {
        Check(i_index);
        return (m_words[i_index / 64] >> (i_index % 64)) & 1u;
    }
    void SetValueAt(std::size_t i_index, const bool& i_value) override
    {
        // The test is against the number of flags, not of words: with 70 flags, index 100 still
        // falls in the second word but must throw.
        Check(i_index);
        const std::uint64_t bit = std::uint64_t(1) << (i_index % 64);
        if (i_value)
            m_words[i_index / 64] |= bit;
        else
            m_words[i_index / 64] &= ~bit;
    }
    void SetAll(const bool& i_value) override
    {
        std::fill(m_words.begin(), m_words.end(), i_value ? ~std::uint64_t(0) : std::uint64_t(0));
        // Clears the unused high bits that the fill has just set. With 70 flags the last word
        // becomes 2^6 - 1 = 63. A multiple of 64 has no unused bits, and the same test keeps
        // back() from being called on an empty vector.
        if (i_value && m_size % 64 != 0)
            m_words.back() = (std::uint64_t(1) << (m_size % 64)) - 1;
    }
    std::size_t GetSize() const override { return m_size; }

    const std::vector<std::uint64_t>& GetWords() const { return m_words; }

private:
    void Check(std::size_t i_index) const
    {
        if (i_index >= m_size)
            throw std::out_of_range("TIndexedLayer index past the end");
    }

    std::size_t m_size = 0;
    std::vector<std::uint64_t> m_words;
};

} // namespace vek
