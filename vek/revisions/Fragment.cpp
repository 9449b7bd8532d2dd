/*
 * Ties a fragment id to its store and fetches the description on demand. The constructor only sets
 * up the loader, so an id unknown to the store goes unnoticed until GetInfo runs it. Content is
 * not kept here: each GetInputStream call asks the store again.
 */
#include "vek/revisions/Fragment.h"

#include "vek/revisions/FragmentStore.h"

#include <ostream>
#include <stdexcept>

namespace vek {

Fragment::Fragment(const FragmentId& i_id, std::shared_ptr<const FragmentStore> ip_source)
    : m_id(i_id), m_source(std::move(ip_source))
{
    if (!m_source) {
        throw std::invalid_argument("ip_source cannot be nullptr");
    }
    // Every holder of the lazy value also holds the store, so the plain pointer stays valid.
    const FragmentStore* source = m_source.get();
    m_info = std::make_shared<const Lazy<std::shared_ptr<const FragmentInfo>>>(
        [source, i_id]() { return std::make_shared<const FragmentInfo>(source->GetFragmentInfo(i_id)); });
}

const FragmentInfo& Fragment::GetInfo() const
{
    return *m_info->GetValue();
}

FragmentInputStream Fragment::GetInputStream() const
{
    return m_source->ReadFragment(*this);
}

std::ostream& operator<<(std::ostream& io_stream, const Fragment& i_fragment)
{
    io_stream << "Fragment {" << std::endl;
    io_stream << " id: " << i_fragment.GetId() << std::endl;
    // Printing needs the content hash, so it can trigger the load and throw its errors.
    io_stream << " Info(hash): " << i_fragment.GetInfo().GetContentHash() << std::endl;
    io_stream << " Source: " << static_cast<const void*>(i_fragment.GetSource().get()) << std::endl;
    io_stream << " }" << std::endl;
    return io_stream;
}

} // namespace vek
