#pragma once

#include <stdexcept>
#include <utility>

namespace vek {

// A reference-counted handle to one pooled object: the object, its slot's count and the deleter that
// returns the slot when the count drops to 0. An empty handle owns nothing.
// Threads: handles to one object may be copied and released from any threads (the count is atomic); one
// handle object is not itself synchronised.
template <typename TObject, typename TCount, typename TDeleter> class Handle
{
public:
    Handle() = default;

    Handle(TObject* ip_object, TCount* ip_reference_count, TDeleter i_delete)
    {
        if (ip_object == nullptr) {
            throw std::invalid_argument("ip_object cannot be nullptr");
        }
        if (ip_reference_count == nullptr) {
            throw std::invalid_argument("ip_reference_count cannot be nullptr");
        }
        if (!static_cast<bool>(i_delete)) {
            throw std::invalid_argument("i_delete must be a callable function");
        }
        mp_object = ip_object;
        mp_reference_count = ip_reference_count;
        m_delete = std::move(i_delete);
        ++*mp_reference_count;
    }

    Handle(const Handle& i_other)
        : mp_object(i_other.mp_object), mp_reference_count(i_other.mp_reference_count), m_delete(i_other.m_delete)
    {
        if (mp_reference_count != nullptr) {
            ++*mp_reference_count;
        }
    }

    Handle(Handle&& io_other) noexcept
        : mp_object(io_other.mp_object), mp_reference_count(io_other.mp_reference_count),
          m_delete(std::move(io_other.m_delete))
    {
        io_other.Clear();
    }

    Handle& operator=(const Handle& i_other)
    {
        if (i_other.mp_reference_count != nullptr) {
            ++*i_other.mp_reference_count;
        }
        if (mp_object != i_other.mp_object) {
            Release();
            mp_object = i_other.mp_object;
            mp_reference_count = i_other.mp_reference_count;
            m_delete = i_other.m_delete;
        } else if (i_other.mp_reference_count != nullptr) {
            --*i_other.mp_reference_count;
        }
        return *this;
    }

    Handle& operator=(Handle&& io_other) noexcept
    {
        if (this == &io_other) {
            return *this;
        }
        if (mp_object == io_other.mp_object) {
            if (mp_reference_count != nullptr) {
                --*mp_reference_count;
            }
        } else {
            Release();
        }
        mp_object = io_other.mp_object;
        mp_reference_count = io_other.mp_reference_count;
        m_delete = std::move(io_other.m_delete);
        io_other.Clear();
        return *this;
    }

    ~Handle() { Release(); }

    // Drops this handle's reference; the last one returns the object through the deleter.
    void Release()
    {
        if (mp_reference_count != nullptr && mp_reference_count->fetch_sub(1) == 1) {
            m_delete(mp_object);
        }
        Clear();
    }

    bool IsEmpty() const { return mp_object == nullptr; }
    TObject* Get() const { return mp_object; }
    TObject& operator*() const { return *mp_object; }
    TObject* operator->() const { return mp_object; }
    TCount* GetReferenceCount() const { return mp_reference_count; }
    const TDeleter& GetDeleter() const { return m_delete; }

    // Whether the two handles share one object.
    bool operator==(const Handle& i_other) const { return mp_object == i_other.mp_object; }
    bool operator!=(const Handle& i_other) const { return mp_object != i_other.mp_object; }

private:
    void Clear()
    {
        mp_object = nullptr;
        mp_reference_count = nullptr;
        m_delete = TDeleter();
    }

    TObject* mp_object = nullptr;
    TCount* mp_reference_count = nullptr;
    TDeleter m_delete{};
};

} // namespace vek
