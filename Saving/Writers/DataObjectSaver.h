#pragma once

#include "ProjectSchema/ArchiveFwd.h"
#include "SavingExport.h"
#include "VekUtility/XString.h"

#include <functional>
#include <memory>
#include <string>

namespace Saving {

struct Context;

namespace Writers {

namespace internal {

// The untyped body of saveDataObject: carries the head's fragment over, or writes the document that
// writeContent fills below a root element named rootName as a new zlib-compressed "application/xml" fragment.
SAVING_EXPORT bool saveDocument(bool modified, const vek::xstring& fragmentName, const std::string& rootName,
                                const std::shared_ptr<Context>& context,
                                const std::function<void(vantorel::io::Serializer&)>& writeContent);

} // namespace internal

// Stores one schema object under fragmentName in the new revision's index. An object that is not modified keeps
// the fragment the head revision holds under that name; otherwise (or when the head has none) its document is
// written anew. False after a logged warning: nothing is then recorded under the name.
//
// Threads: the save's worker thread, or the saving thread while no writer runs.
template <class ObjectType>
bool saveDataObject(const ObjectType& object, bool modified, const vek::xstring& fragmentName,
                    std::shared_ptr<Context> context)
{
    return internal::saveDocument(modified, fragmentName, ObjectType::GetInternalName(), context,
                                  [&object](vantorel::io::Serializer& serializer) { Process(serializer, object); });
}

} // namespace Writers
} // namespace Saving
