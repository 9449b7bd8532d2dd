#pragma once

#include "vek/revisions/Fragment.h"
#include "vek/revisions/FragmentStreams.h"

#include "VekRevisionsExport.h"
#include "VekUtility/Optional.h"

#include <functional>
#include <ostream>

namespace vek {

// The writer of one new fragment: the caller writes the content into GetOutputStream() and bakes it, or
// drops the builder, which discards the content. Movable, not copyable; used by one thread.
class VEKREVISIONS_EXPORT FragmentBuilder
{
public:
    using BakeFunction = std::function<Fragment(FragmentOutputStream&&)>;
    using DiscardFunction = std::function<void(FragmentOutputStream&&)>;

    // A content stream that is not good, or an empty bake function, throws std::invalid_argument.
    FragmentBuilder(FragmentOutputStream i_contentStream, BakeFunction i_bake, DiscardFunction i_discard);
    FragmentBuilder(FragmentBuilder&& io_other) noexcept;
    FragmentBuilder& operator=(FragmentBuilder&& io_other) noexcept;
    ~FragmentBuilder();

    FragmentBuilder(const FragmentBuilder&) = delete;
    FragmentBuilder& operator=(const FragmentBuilder&) = delete;

    // Throws std::domain_error once the builder no longer accepts content.
    std::ostream& GetOutputStream();
    bool AcceptsContent() const { return m_content.has_value(); }

    // Stores the content and gives its fragment; afterwards the builder accepts no content, also when the
    // store failed. Throws std::domain_error when the builder no longer accepts content.
    Fragment Bake();

private:
    void Discard() noexcept;

    vek::optional<FragmentOutputStream> m_content;
    BakeFunction m_bake;
    DiscardFunction m_discard;
};

} // namespace vek
