#pragma once

#include "Saving/Writers/DataObjectSaver.h"
#include "Saving/Writers/Writer.h"

#include <memory>
#include <utility>

namespace Saving {
namespace Writers {

// Writes the document of one document object T under the text of its id, keeping the head revision's fragment
// while the object is not modified. T gives its schema object through getData(); the planning and every item
// answer isModified() and getId().
//
// Threads: write() runs on the save's worker thread while the document is locked against edits.
template <class T> class ObjectWriter : public Writer
{
public:
    static std::shared_ptr<ObjectWriter> create(std::shared_ptr<T> object, std::shared_ptr<Context> context)
    {
        auto writer = std::make_shared<ObjectWriter>(std::move(object), std::move(context));
        return writer->initialize() ? writer : nullptr;
    }

    ObjectWriter(std::shared_ptr<T> object, std::shared_ptr<Context> context)
        : Writer(std::move(context)), m_object(std::move(object))
    {
    }

    bool write() override
    {
        return saveDataObject(m_object->getData(), m_object->isModified(), m_object->getId().GetValue(), getContext());
    }

protected:
    const std::shared_ptr<T>& getObject() const { return m_object; }

private:
    std::shared_ptr<T> m_object;
};

} // namespace Writers
} // namespace Saving
