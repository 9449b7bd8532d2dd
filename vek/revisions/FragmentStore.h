#pragma once

#include "vek/revisions/Fragment.h"
#include "vek/revisions/FragmentBuilder.h"
#include "vek/revisions/FragmentInfo.h"
#include "vek/revisions/FragmentStreams.h"
#include "vek/revisions/HashBasedObjectId.h"

#include "VekRevisionsExport.h"

#include <memory>
#include <string>

namespace vek {

// A content-addressed store of immutable fragments with a small table of string properties. Every store is
// owned by a shared pointer, because the fragments it hands out keep it alive.
// Threads: see each implementation.
class VEKREVISIONS_EXPORT FragmentStore : public std::enable_shared_from_this<FragmentStore>
{
public:
    virtual ~FragmentStore();

    virtual bool HasFragmentWithId(const FragmentId& i_id) const = 0;
    virtual FragmentBuilder AddFragment(const std::string& i_mimeType) const = 0;
    virtual std::string GetProperty(const std::string& i_key, const std::string& i_defaultValue) const = 0;
    virtual void SetProperty(const std::string& i_key, const std::string& i_value) = 0;
    // Stores the value only when the property is absent; true when it did.
    virtual bool InitProperty(const std::string& i_key, const std::string& i_value) = 0;
    virtual FragmentInfo GetFragmentInfo(const FragmentId& i_id) const = 0;
    // A new stream at the first content byte of the fragment.
    virtual FragmentInputStream ReadFragment(const Fragment& i_fragment) const = 0;

    // Throws std::invalid_argument "unknown FragmentId" when the store lacks the id.
    Fragment GetFragmentById(const FragmentId& i_id) const;

protected:
    FragmentStore() = default;
    FragmentStore(const FragmentStore&) = default;
    FragmentStore& operator=(const FragmentStore&) = default;

    // Throws std::invalid_argument for a mime type that a fragment description cannot keep as it is: one
    // holding a NUL or a carriage return, or only white space. Every AddFragment calls it first.
    static void CheckMimeType(const std::string& i_mimeType);
    // A fragment of this store without existence check; throws std::bad_weak_ptr when no shared pointer owns
    // the store.
    Fragment CreateFragment(const FragmentId& i_id) const;
    FragmentBuilder CreateFragmentBuilder(FragmentOutputStream i_contentStream, FragmentBuilder::BakeFunction i_bake,
                                          FragmentBuilder::DiscardFunction i_discard) const;
};

} // namespace vek
