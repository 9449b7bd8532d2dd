#pragma once

#include <cstddef>
#include <iterator>
#include <memory>
#include <mutex>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Model {

// A set of shared pointers to T, keyed by the pointer (object identity): one object is held at most once.
// add and remove refuse null and report whether the set changed; clear removes every element through the
// virtual remove, so that a derived index that announces removals announces these too.
//
// Searches and iteration work on a snapshot taken when they start: a predicate may use the index, and
// elements added or removed meanwhile are neither visited nor invalidate the walk. The order is the set's own;
// nothing may rely on it.
//
// Threads: every operation may be called from any thread; a derived index decides where it announces changes.
template <class T> class Index
{
public:
    using Pointer = std::shared_ptr<T>;
    using Set = std::unordered_set<Pointer>;

    class const_iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Pointer;
        using difference_type = std::ptrdiff_t;
        using pointer = const Pointer*;
        using reference = const Pointer&;

        const_iterator() = default;

        reference operator*() const { return (*m_snapshot)[m_position]; }
        pointer operator->() const { return &(*m_snapshot)[m_position]; }
        const_iterator& operator++()
        {
            ++m_position;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator previous = *this;
            ++m_position;
            return previous;
        }
        // The end iterator carries no snapshot; any iterator past its snapshot's last element equals it.
        bool operator==(const const_iterator& other) const
        {
            if (atEnd() || other.atEnd())
                return atEnd() && other.atEnd();
            return m_snapshot == other.m_snapshot && m_position == other.m_position;
        }
        bool operator!=(const const_iterator& other) const { return !(*this == other); }

    private:
        friend class Index;
        explicit const_iterator(std::shared_ptr<const std::vector<Pointer>> snapshot) : m_snapshot(std::move(snapshot))
        {
        }
        bool atEnd() const { return !m_snapshot || m_position >= m_snapshot->size(); }

        std::shared_ptr<const std::vector<Pointer>> m_snapshot;
        std::size_t m_position = 0;
    };

    Index() = default;
    Index(const Index&) = delete;
    Index& operator=(const Index&) = delete;
    virtual ~Index() = default;

    virtual bool add(Pointer item)
    {
        if (!item)
            return false;
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_items.insert(std::move(item)).second)
            return false;
        m_snapshot.reset();
        return true;
    }

    virtual bool remove(Pointer item)
    {
        if (!item)
            return false;
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_items.erase(item) == 0)
            return false;
        m_snapshot.reset();
        return true;
    }

    virtual void clear()
    {
        const auto snapshot = getSnapshot();
        for (const Pointer& item : *snapshot)
            remove(item);
    }

    bool contains(const Pointer& item) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return item && m_items.count(item) != 0;
    }
    // By address, for callers that hold the object without its shared pointer.
    bool contains(const T* item) const
    {
        return item && findOne([item](const Pointer& held) { return held.get() == item; }) != nullptr;
    }

    std::size_t size() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_items.size();
    }
    bool isEmpty() const { return size() == 0; }

    std::vector<Pointer> getItems() const { return *getSnapshot(); }

    const_iterator begin() const { return const_iterator(getSnapshot()); }
    const_iterator end() const { return const_iterator(); }

    // The first held element for which the predicate is true, or null. The predicate takes a shared pointer.
    template <class Predicate> Pointer findOne(Predicate&& predicate) const
    {
        const auto snapshot = getSnapshot();
        for (const Pointer& item : *snapshot) {
            if (predicate(item))
                return item;
        }
        return nullptr;
    }

    template <class Predicate> Set findAll(Predicate&& predicate) const
    {
        Set found;
        const auto snapshot = getSnapshot();
        for (const Pointer& item : *snapshot) {
            if (predicate(item))
                found.insert(item);
        }
        return found;
    }

    // The held elements whose most derived class is exactly U (by meta-object); derived classes of U do not
    // count.
    template <class U> std::unordered_set<std::shared_ptr<U>> findAll() const
    {
        std::unordered_set<std::shared_ptr<U>> found;
        const auto snapshot = getSnapshot();
        for (const Pointer& item : *snapshot) {
            if (item->metaObject() == &U::staticMetaObject)
                found.insert(std::static_pointer_cast<U>(item));
        }
        return found;
    }

private:
    std::shared_ptr<const std::vector<Pointer>> getSnapshot() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_snapshot)
            m_snapshot = std::make_shared<const std::vector<Pointer>>(m_items.begin(), m_items.end());
        return m_snapshot;
    }

    mutable std::mutex m_mutex;
    Set m_items;
    mutable std::shared_ptr<const std::vector<Pointer>> m_snapshot;
};

} // namespace Model
