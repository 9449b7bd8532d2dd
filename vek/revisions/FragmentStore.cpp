#include "vek/revisions/FragmentStore.h"

#include <stdexcept>

namespace vek {

FragmentStore::~FragmentStore() = default;

Fragment FragmentStore::GetFragmentById(const FragmentId& i_id) const
{
    if (!HasFragmentWithId(i_id)) {
        throw std::invalid_argument("unknown FragmentId");
    }
    return CreateFragment(i_id);
}

void FragmentStore::CheckMimeType(const std::string& i_mimeType)
{
    // The XML of a description drops a NUL, turns a carriage return into a line feed and drops white-space-only
    // text: the stored mime type would no longer give the fragment's id.
    if (i_mimeType.find_first_of(std::string("\0\r", 2)) != std::string::npos) {
        throw std::invalid_argument("i_mimeType must not hold a NUL or a carriage return.");
    }
    if (!i_mimeType.empty() && i_mimeType.find_first_not_of(" \t\n\v\f") == std::string::npos) {
        throw std::invalid_argument("i_mimeType must not be only white space.");
    }
}

Fragment FragmentStore::CreateFragment(const FragmentId& i_id) const
{
    return Fragment(i_id, shared_from_this());
}

FragmentBuilder FragmentStore::CreateFragmentBuilder(FragmentOutputStream i_contentStream,
                                                     FragmentBuilder::BakeFunction i_bake,
                                                     FragmentBuilder::DiscardFunction i_discard) const
{
    return FragmentBuilder(std::move(i_contentStream), std::move(i_bake), std::move(i_discard));
}

} // namespace vek
