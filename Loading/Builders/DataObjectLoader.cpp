/*
 * Opens a compressed fragment, sets a deserializer on it and lets the caller's function read the
 * fields, turning a std::exception from any of these steps into a logged warning and false.
 */
#include "Loading/Builders/DataObjectLoader.h"

#include "Loading/Builders/internal/FragmentReading.h"
#include "Loading/Context.h"

#include "Logger/Log.h"
#include "ProjectSchema/Deserializer.h"

#include <exception>

namespace Loading {
namespace Builders {
namespace internal {

bool loadDataObject(const vek::xstring& fragmentName, const Context& context, const std::string& rootName,
                    const std::function<void(vantorel::io::Deserializer&)>& read)
{
    try {
        vek::ZlibStreamWrapper::InputStream content = openCompressedFragment(context, fragmentName);
        vantorel::io::Deserializer reader(content, rootName, context.schemaVersion);
        // Nothing is rolled back when this throws midway: what the function had already filled
        // stays, so its target counts as loaded only after true.
        read(reader);
        return true;
    } catch (const std::exception& error) {
        LOGGER_WARN("DataObjectLoader",
                    "failed to load data object, fragment name: " << fragmentName << ", object name: " << rootName
                                                                  << ", exception: " << error.what());
        return false;
    }
}

} // namespace internal
} // namespace Builders
} // namespace Loading
