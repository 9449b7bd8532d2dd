#pragma once

#include "VekUtility/XString.h"
#include "VekUtility/ZlibStreamWrapper.h"

#include <string>

namespace Loading {

struct Context;

namespace Builders {
namespace internal {

// The inflated content of the fragment recorded under the name in the context's head-revision index. Throws
// std::invalid_argument "No fragment id by that name" or "unknown FragmentId" when it is not there.
vek::ZlibStreamWrapper::InputStream openCompressedFragment(const Context& context, const vek::xstring& fragmentName);

// The whole stored content of the named fragment.
std::string readFragment(const Context& context, const vek::xstring& fragmentName);

} // namespace internal
} // namespace Builders
} // namespace Loading
