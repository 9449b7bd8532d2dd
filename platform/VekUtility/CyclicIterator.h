#pragma once

#include <iterator>
#include <utility>

namespace vek {

// A bidirectional iterator over a container read as a ring: the successor of the last element is the first and
// the predecessor of the first is the last. It refers to the container, not to its ends, so it stays valid
// while elements elsewhere in a list are inserted or erased. It must not be moved in an empty container.
template <typename Container> class cyclic_iterator
{
public:
    using base_iterator = decltype(std::begin(std::declval<Container&>()));
    using iterator_category = std::bidirectional_iterator_tag;
    using value_type = typename std::iterator_traits<base_iterator>::value_type;
    using difference_type = typename std::iterator_traits<base_iterator>::difference_type;
    using pointer = typename std::iterator_traits<base_iterator>::pointer;
    using reference = typename std::iterator_traits<base_iterator>::reference;

    cyclic_iterator() = default;
    cyclic_iterator(Container& io_container, base_iterator i_position)
        : m_container(&io_container), m_position(i_position)
    {
    }

    Container& container() const { return *m_container; }
    base_iterator base() const { return m_position; }

    reference operator*() const { return *m_position; }
    pointer operator->() const { return &*m_position; }

    cyclic_iterator& operator++()
    {
        if (++m_position == std::end(*m_container)) {
            m_position = std::begin(*m_container);
        }
        return *this;
    }
    cyclic_iterator operator++(int)
    {
        cyclic_iterator previous = *this;
        ++*this;
        return previous;
    }
    cyclic_iterator& operator--()
    {
        if (m_position == std::begin(*m_container)) {
            m_position = std::end(*m_container);
        }
        --m_position;
        return *this;
    }
    cyclic_iterator operator--(int)
    {
        cyclic_iterator previous = *this;
        --*this;
        return previous;
    }

    friend bool operator==(const cyclic_iterator& i_left, const cyclic_iterator& i_right)
    {
        return i_left.m_position == i_right.m_position;
    }
    friend bool operator!=(const cyclic_iterator& i_left, const cyclic_iterator& i_right)
    {
        return !(i_left == i_right);
    }

private:
    Container* m_container = nullptr;
    base_iterator m_position{};
};

} // namespace vek
