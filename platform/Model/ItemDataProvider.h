#pragma once

#include "Model/IItemDataProvider.h"

#include <memory>
#include <utility>

namespace Model {

// Serves an item from a stored object T with a member Id. The provider shares the object with whoever gave
// it and never copies it; an empty pointer is replaced by a default T. Interface is the provider interface
// implemented (IItemDataProvider or one derived from it), so that the providers of objects and surfaces keep a
// single line of inheritance.
template <class T, class Interface = IItemDataProvider> class ItemDataProvider : public Interface
{
public:
    explicit ItemDataProvider(std::shared_ptr<T> data) : m_data(data ? std::move(data) : std::make_shared<T>()) {}

    const vantorel::Uuid& getId() const override { return m_data->Id; }

    const std::shared_ptr<T>& getData() const { return m_data; }

protected:
    std::shared_ptr<T> m_data;
};

} // namespace Model
