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
