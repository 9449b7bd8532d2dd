#pragma once

#include "Loading/Builders/Builder.h"
#include "Loading/Builders/DataObjectLoader.h"
#include "Loading/Builders/Registry.h"
#include "Loading/Builders/SchemaTypes.h"
#include "Loading/Context.h"

#include "Model/Item.h"
#include "VekUtility/XString.h"

#include <memory>
#include <type_traits>
#include <utility>

namespace Loading {
namespace Builders {

// The builder of one stored object: reads its schema object from the fragment named by the object's id, makes
// itself findable by that id, and on build wraps the schema object into a new document model object.
// Instantiated in the units of the builders that use it, with the document and schema classes complete.
//
// Threads: as every builder (Builders/Builder.h).
template <class ObjectType> class ObjectBuilder : public Builder
{
public:
    using DataType = typename SchemaType<ObjectType>::Type;

    static std::shared_ptr<ObjectBuilder> create(const vek::xstring& id, std::shared_ptr<Context> context)
    {
        return createInitialized<ObjectBuilder>(id, std::move(context));
    }

    ObjectBuilder(const vek::xstring& fragmentName, std::shared_ptr<Context> context)
        : Builder(std::move(context)), m_fragmentName(fragmentName)
    {
    }

    bool build() override
    {
        m_domObject = std::make_shared<ObjectType>(m_dataObject);
        // The planning is no item of the index: the document builder hands it to the document itself.
        if constexpr (std::is_base_of<Model::Item, ObjectType>::value)
            addObject(m_domObject);
        return true;
    }

    bool initialize() override
    {
        if (!Builder::initialize())
            return false;
        m_dataObject = std::make_shared<DataType>();
        if (!loadDataObject(m_fragmentName, getContext(), *m_dataObject))
            return false;
        if (m_dataObject->Id.IsValid())
            getContext()->registry->resolveId(m_dataObject->Id.GetValue(), shared_from_this());
        return true;
    }

    std::shared_ptr<ObjectType> getDomObject() const { return m_domObject; }
    std::shared_ptr<DataType> getDataObject() const { return m_dataObject; }
    const vek::xstring& getFragmentName() const { return m_fragmentName; }

private:
    vek::xstring m_fragmentName;
    std::shared_ptr<DataType> m_dataObject;
    std::shared_ptr<ObjectType> m_domObject;
};

} // namespace Builders
} // namespace Loading
