#pragma once

#include "LoadingExport.h"

#include "ProjectSchema/ArchiveFwd.h"
#include "VekUtility/XString.h"

#include <functional>
#include <memory>
#include <string>

namespace Loading {

struct Context;

namespace Builders {

namespace internal {

// Opens the named fragment of the head revision, inflates it and hands a reader over its root element named
// i_rootName to the function. Any std::exception is logged once as a warning and gives false.
LOADING_EXPORT bool loadDataObject(const vek::xstring& fragmentName, const Context& context,
                                   const std::string& rootName,
                                   const std::function<void(vantorel::io::Deserializer&)>& read);

} // namespace internal

// Reads one stored object's document (zlib-compressed XML under its fragment name) into the object. False after a
// logged warning; the object is then partly filled and must not be used.
// Threads: reads only the context; called on the loading thread while builders initialise.
template <class ObjectType>
bool loadDataObject(const vek::xstring& fragmentName, std::shared_ptr<Context> context, ObjectType& object)
{
    return internal::loadDataObject(fragmentName, *context, ObjectType::GetInternalName(),
                                    [&object](vantorel::io::Deserializer& reader) {
                                        Process(reader, object); // found through the reader's namespace
                                    });
}

} // namespace Builders
} // namespace Loading
