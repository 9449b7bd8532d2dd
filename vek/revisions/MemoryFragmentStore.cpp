/*
 * Keeps fragments in two maps, id to info and content hash to bytes, with a third for properties.
 * AddFragment hands out a builder whose bake step fills the first two, and ReadFragment goes from
 * a fragment's info through its content hash to the bytes. Fragments with the same bytes share one
 * blob, whatever their MIME types.
 */
#include "vek/revisions/MemoryFragmentStore.h"

#include "vek/revisions/Sha256Stream.h"

#include <sstream>
#include <stdexcept>

namespace vek {

std::shared_ptr<MemoryFragmentStore> MemoryFragmentStore::Create()
{
    return std::make_shared<MemoryFragmentStore>();
}

std::shared_ptr<MemoryFragmentStore> MemoryFragmentStore::Create(const MemoryFragmentStore& i_other)
{
    return std::make_shared<MemoryFragmentStore>(i_other);
}

MemoryFragmentStore::MemoryFragmentStore(const MemoryFragmentStore& i_other)
    : FragmentStore(), m_fragments(i_other.m_fragments), m_blobs(i_other.m_blobs), m_properties(i_other.m_properties)
{
}

bool MemoryFragmentStore::HasFragmentWithId(const FragmentId& i_id) const
{
    return m_fragments.count(i_id) > 0;
}

FragmentBuilder MemoryFragmentStore::AddFragment(const std::string& i_mimeType) const
{
    CheckMimeType(i_mimeType);
    auto sink = std::make_unique<std::ostringstream>();
    // Ownership of the sink moves into the hashing stream; this pointer lets the bake step read
    // the collected text and is valid only while that stream lives.
    std::ostringstream* rawSink = sink.get();
    FragmentOutputStream content = CreateSha256Stream(std::move(sink), 256);
    // self keeps the store alive as long as the bake function; it is null, without an exception,
    // when no shared_ptr owns the store.
    auto bake = [this, self = weak_from_this().lock(), rawSink, i_mimeType](FragmentOutputStream&& io_content) {
        FragmentOutputStream content = std::move(io_content);
        auto* hashing = static_cast<Sha256OutputStreamBuffer*>(content.GetBuffer());
        const Sha256Hash hash = hashing->hash();
        const std::int64_t count = hashing->bytes_written();
        // Copied out before the stream is closed below, as closing destroys the sink behind
        // rawSink.
        m_blobs[hash] = rawSink->str();
        {
            FragmentOutputStream closing = std::move(content);
        }
        const FragmentInfo info(i_mimeType, hash, count);
        const FragmentId id = info.CalculateId();
        // emplace keeps an entry that is already there, so baking the same content and type again
        // changes nothing.
        m_fragments.emplace(id, info);
        return CreateFragment(id);
    };
    return CreateFragmentBuilder(std::move(content), bake, nullptr);
}

std::string MemoryFragmentStore::GetProperty(const std::string& i_key, const std::string& i_defaultValue) const
{
    const auto found = m_properties.find(i_key);
    return found == m_properties.end() ? i_defaultValue : found->second;
}

void MemoryFragmentStore::SetProperty(const std::string& i_key, const std::string& i_value)
{
    m_properties[i_key] = i_value;
}

bool MemoryFragmentStore::InitProperty(const std::string& i_key, const std::string& i_value)
{
    // second is false when the key exists, and its value then stays as it was, unlike in
    // SetProperty.
    return m_properties.emplace(i_key, i_value).second;
}

FragmentInfo MemoryFragmentStore::GetFragmentInfo(const FragmentId& i_id) const
{
    const auto found = m_fragments.find(i_id);
    if (found == m_fragments.end()) {
        throw std::invalid_argument("No such fragment");
    }
    return found->second;
}

FragmentInputStream MemoryFragmentStore::ReadFragment(const Fragment& i_fragment) const
{
    const auto found = m_blobs.find(i_fragment.GetInfo().GetContentHash());
    if (found == m_blobs.end()) {
        throw std::runtime_error("Fragment contents not found");
    }
    return FragmentInputStream(std::make_unique<std::stringbuf>(found->second, std::ios::in));
}

} // namespace vek
