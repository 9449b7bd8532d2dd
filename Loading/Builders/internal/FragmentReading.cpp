/*
 * Resolves a fragment name to an id through the index and the id to a fragment through the store,
 * then gives the content either as an inflating stream or as raw bytes. Failures leave as
 * exceptions.
 */
#include "Loading/Builders/internal/FragmentReading.h"

#include "Loading/Context.h"

#include <iterator>
#include <memory>
#include <stdexcept>

namespace Loading {
namespace Builders {
namespace internal {

namespace {

vek::Fragment findFragment(const Context& context, const vek::xstring& fragmentName)
{
    const vek::FragmentId id = context.fragmentIndex.GetFragmentIdByName(fragmentName);
    if (!context.fragmentStore)
        throw std::logic_error("the load has no fragment store");
    return context.fragmentStore->GetFragmentById(id);
}

} // namespace

vek::ZlibStreamWrapper::InputStream openCompressedFragment(const Context& context, const vek::xstring& fragmentName)
{
    const vek::Fragment fragment = findFragment(context, fragmentName);
    // Ownership moves into the wrapper, since the caller reads after this function has returned.
    auto content = std::make_unique<vek::FragmentInputStream>(fragment.GetInputStream());
    return vek::ZlibStreamWrapper::Decompress(std::move(content));
}

std::string readFragment(const Context& context, const vek::xstring& fragmentName)
{
    const vek::Fragment fragment = findFragment(context, fragmentName);
    vek::FragmentInputStream content = fragment.GetInputStream();
    // Buffer iterators copy the bytes as stored, white space included, which formatted reading
    // would skip; an empty fragment gives an empty string.
    std::string bytes{std::istreambuf_iterator<char>(content), std::istreambuf_iterator<char>()};
    if (content.bad())
        throw std::runtime_error("cannot read fragment " + fragmentName);
    return bytes;
}

} // namespace internal
} // namespace Builders
} // namespace Loading
