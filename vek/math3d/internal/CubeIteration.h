#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace vek {
namespace Internal {

// Walks the elements of one cube iterable; a policy turns (state, position) into an element. The state is
// the space or element the iterable walks over.
template <typename TPolicy> class CubeIterator
{
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = typename TPolicy::Element;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = value_type;

    // Over the whole cube only: at the first element, or past the last one.
    explicit CubeIterator(bool i_end)
        : m_position(i_end ? TPolicy::Size(TPolicy::WholeCube) : 0), m_state(TPolicy::WholeCube)
    {
    }

    // Checks the state for both ends, so that an invalid space is reported by begin() too.
    CubeIterator(std::uint32_t i_state, bool i_end) : m_position(TPolicy::Size(i_state)), m_state(i_state)
    {
        if (!i_end) {
            m_position = 0;
        }
    }

    CubeIterator(std::uint32_t i_state, std::uint32_t i_position) : m_position(i_position), m_state(i_state) {}

    value_type operator*() const { return TPolicy::At(m_state, m_position); }

    CubeIterator& operator++()
    {
        ++m_position;
        return *this;
    }

    CubeIterator operator++(int)
    {
        CubeIterator previous = *this;
        ++m_position;
        return previous;
    }

    bool operator==(const CubeIterator& i_other) const { return m_position == i_other.m_position; }
    bool operator!=(const CubeIterator& i_other) const { return m_position != i_other.m_position; }

private:
    std::uint32_t m_position;
    std::uint32_t m_state;
};

template <typename TPolicy> class CubeIterable
{
public:
    using Element = typename TPolicy::Element;
    using iterator = CubeIterator<TPolicy>;
    using const_iterator = iterator;

    std::uint32_t size() const { return TPolicy::Size(m_state); }
    Element operator[](std::uint32_t i_position) const
    {
        TPolicy::Size(m_state);
        return TPolicy::At(m_state, i_position);
    }
    iterator begin() const { return iterator(m_state, false); }
    iterator end() const { return iterator(m_state, true); }
    std::uint32_t IndexOf(Element i_element) const { return TPolicy::IndexOf(m_state, i_element); }

protected:
    explicit CubeIterable(std::uint32_t i_state) : m_state(i_state) {}

    std::uint32_t GetState() const { return m_state; }

private:
    std::uint32_t m_state;
};

} // namespace Internal
} // namespace vek
