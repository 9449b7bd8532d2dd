#pragma once

#include "vek/math3d/Matrix.h"

#include <cstddef>
#include <deque>
#include <stdexcept>
#include <utility>

namespace vek {

// The composed transforms of a scene walk: each entry is the product of everything pushed so far, the top
// one the current node-to-world transform.
// Threads: belongs to one visitor on one thread.
template <typename T> class TransformStack
{
public:
    // Pushes i_transform composed onto the current transform (current * i_transform).
    void Push(Matrix<T> i_transform)
    {
        if (m_transforms.empty()) {
            m_transforms.push_back(std::move(i_transform));
        } else {
            m_transforms.push_back(m_transforms.back() * i_transform);
        }
    }

    void Pop()
    {
        if (m_transforms.empty()) {
            throw std::domain_error("can't pop a transform from an empty transform stack");
        }
        m_transforms.pop_back();
    }

    // The top entry, or the identity for an empty stack.
    Matrix<T> GetCurrentTransform() const { return m_transforms.empty() ? Matrix<T>() : m_transforms.back(); }

    bool IsEmpty() const { return m_transforms.empty(); }
    std::size_t GetSize() const { return m_transforms.size(); }

private:
    std::deque<Matrix<T>> m_transforms;
};

// Pushes a transform for the lifetime of the guard, also when the scope is left by an exception.
template <typename T> class ScopedTransform
{
public:
    ScopedTransform(TransformStack<T>& io_stack, Matrix<T> i_transform) : m_stack(io_stack)
    {
        m_stack.Push(std::move(i_transform));
    }

    // Never throws from the destructor: an already emptied stack is left alone.
    ~ScopedTransform()
    {
        if (!m_stack.IsEmpty()) {
            m_stack.Pop();
        }
    }

    ScopedTransform(const ScopedTransform&) = delete;
    ScopedTransform& operator=(const ScopedTransform&) = delete;

private:
    TransformStack<T>& m_stack;
};

} // namespace vek
