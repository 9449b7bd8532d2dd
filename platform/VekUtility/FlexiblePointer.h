#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>

namespace vek {

// Deleter of a flexible_pointer that borrows: the object belongs to someone else.
struct NoOp
{
    template <typename T> void operator()(T*) const noexcept {}
};

// Deleter of a flexible_pointer that owns: the object is deleted with the pointer.
struct Delete
{
    template <typename T> void operator()(T* ip_object) const noexcept { delete ip_object; }
};

// A pointer that either borrows or owns its object, chosen when it is made by its deleter (NoOp, Delete or any
// callable taking T*), so one member can hold a caller's object or one handed over. Move-only; the deleter runs
// once, when the pointer is reset, reassigned or destroyed.
template <typename T> class flexible_pointer
{
public:
    using deleter_type = std::function<void(T*)>;

    flexible_pointer() noexcept = default;
    flexible_pointer(std::nullptr_t) noexcept {}

    template <typename Deleter>
    flexible_pointer(T* ip_object, Deleter i_deleter) : m_deleter(std::move(i_deleter)), m_object(ip_object)
    {
    }

    explicit flexible_pointer(std::unique_ptr<T> ip_object) : flexible_pointer(ip_object.get(), Delete())
    {
        ip_object.release();
    }

    flexible_pointer(flexible_pointer&& io_other) noexcept
        : m_deleter(std::move(io_other.m_deleter)), m_object(std::exchange(io_other.m_object, nullptr))
    {
        io_other.m_deleter = nullptr;
    }

    flexible_pointer& operator=(flexible_pointer&& io_other) noexcept
    {
        if (this != &io_other) {
            reset();
            m_deleter = std::move(io_other.m_deleter);
            m_object = std::exchange(io_other.m_object, nullptr);
            io_other.m_deleter = nullptr;
        }
        return *this;
    }

    flexible_pointer(const flexible_pointer&) = delete;
    flexible_pointer& operator=(const flexible_pointer&) = delete;

    ~flexible_pointer() { reset(); }

    void reset() noexcept
    {
        T* const object = std::exchange(m_object, nullptr);
        deleter_type deleter = std::move(m_deleter);
        m_deleter = nullptr;
        if (object != nullptr && deleter) {
            deleter(object);
        }
    }

    T* get() const noexcept { return m_object; }
    T& operator*() const { return *m_object; }
    T* operator->() const noexcept { return m_object; }
    explicit operator bool() const noexcept { return m_object != nullptr; }

private:
    deleter_type m_deleter;
    T* m_object = nullptr;
};

} // namespace vek
