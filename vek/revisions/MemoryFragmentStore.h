#pragma once

#include "vek/revisions/FragmentStore.h"

#include "VekRevisionsExport.h"

#include <memory>
#include <string>
#include <unordered_map>

namespace vek {

// A fragment store in memory that can be copied whole. Threads: one at a time.
class VEKREVISIONS_EXPORT MemoryFragmentStore : public FragmentStore
{
public:
    static std::shared_ptr<MemoryFragmentStore> Create();
    // An independent copy of another store's fragments, contents and properties.
    static std::shared_ptr<MemoryFragmentStore> Create(const MemoryFragmentStore& i_other);

    MemoryFragmentStore() = default;
    MemoryFragmentStore(const MemoryFragmentStore& i_other);
    MemoryFragmentStore& operator=(const MemoryFragmentStore&) = delete;

    bool HasFragmentWithId(const FragmentId& i_id) const override;
    FragmentBuilder AddFragment(const std::string& i_mimeType) const override;
    std::string GetProperty(const std::string& i_key, const std::string& i_defaultValue) const override;
    void SetProperty(const std::string& i_key, const std::string& i_value) override;
    bool InitProperty(const std::string& i_key, const std::string& i_value) override;
    FragmentInfo GetFragmentInfo(const FragmentId& i_id) const override;
    FragmentInputStream ReadFragment(const Fragment& i_fragment) const override;

private:
    // Baking adds content to a store that hands out builders from const operations.
    mutable std::unordered_map<FragmentId, FragmentInfo> m_fragments;
    mutable std::unordered_map<Sha256Hash, std::string> m_blobs;
    std::unordered_map<std::string, std::string> m_properties;
};

} // namespace vek
