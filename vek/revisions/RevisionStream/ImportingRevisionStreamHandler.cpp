/*
 * Turns the records of a stream into additions to the target store. Base and revision ids seen so
 * far gather in m_knownIds, which is what makes a parent acceptable, so a parent has to come
 * before its children. Fragment content is hashed while it is copied into a builder and baked only
 * after length and hash agree. Records the store already holds are listed as skipped and are no
 * error.
 */
#include "vek/revisions/RevisionStream/ImportingRevisionStreamHandler.h"

#include "vek/revisions/NullRevisionId.h"

#include "VekCrypto/Sha256OutputStreamBuffer.h"
#include "VekUtility/BufferStream.h"

#include <stdexcept>

namespace vek::revisionstream {

ImportingRevisionStreamHandler::ImportingRevisionStreamHandler(std::shared_ptr<ProjectRevisionStore> ip_target)
    : m_target(std::move(ip_target))
{
    if (!m_target) {
        throw std::invalid_argument("ip_target cannot be nullptr");
    }
}

bool ImportingRevisionStreamHandler::HandleBaseRevision(const ProjectRevisionId& i_id)
{
    // The set is shared with HandleRevision, so a base id that repeats an earlier revision is
    // refused as well.
    if (!m_knownIds.insert(i_id).second) {
        throw std::runtime_error("Bad format (duplicate revisions)");
    }
    if (m_target->HasRevisionWithId(i_id)) {
        return true;
    }
    m_missingBaseRevisionId = i_id;
    return false;
}

bool ImportingRevisionStreamHandler::HandleRevision(const ProjectRevisionId& i_id, ProjectRevisionInfo i_info)
{
    if (m_knownIds.count(i_id) > 0) {
        throw std::runtime_error("Bad format (duplicate revisions)");
    }
    // Only the empty revision lacks a parent, and it is never sent.
    const vek::optional<ProjectRevisionId>& parentId = i_info.GetParentId();
    // The stream itself must have named the parent: one that is merely present in the target store
    // does not count.
    if (!parentId || (*parentId != NullRevisionId && m_knownIds.count(*parentId) == 0)) {
        throw std::runtime_error("Bad format (unknown parent revision)");
    }
    // Noted before the store is asked, so that children of a skipped revision still find their
    // parent.
    m_knownIds.insert(i_id);
    if (m_target->HasRevisionWithId(i_id)) {
        m_skippedRevisionIds.push_back(i_id);
        return true;
    }
    const ProjectRevision parent = m_target->GetRevisionById(*parentId);
    m_importedRevisions.push_back(m_target->AddRevision(i_info.GetIndex(), parent));
    return true;
}

bool ImportingRevisionStreamHandler::HandleFragment(const FragmentId& i_id, const FragmentInfo& i_info,
                                                    std::istream& io_content)
{
    if (m_target->GetFragments()->HasFragmentWithId(i_id)) {
        m_skippedFragmentIds.insert(i_id);
        return true;
    }
    // The store refuses a mime type it could not keep (a NUL, a line break, nothing at all): damaged data.
    const auto addFragment = [this, &i_info] {
        try {
            return m_target->GetFragments()->AddFragment(i_info.GetMimeType());
        } catch (const std::invalid_argument&) {
            throw std::runtime_error("Bad format (invalid fragment mime type)");
        }
    };
    FragmentBuilder builder = addFragment();
    {
        // The hashing stream writes into the builder's stream, so it goes before the bake.
        BufferStream<std::basic_ostream, char, Sha256OutputStreamBuffer> hashing(
            std::make_unique<Sha256OutputStreamBuffer>(builder.GetOutputStream(), 256));
        char chunk[4096];
        // The last read usually fails for want of a full chunk but still delivers bytes: 5000
        // bytes arrive as 4096 and then 904, and the next gcount() of 0 ends the loop.
        while (io_content.read(chunk, sizeof chunk) || io_content.gcount() > 0) {
            hashing.write(chunk, io_content.gcount());
        }
        hashing.flush();
        // An empty fragment copies nothing, which is no failure.
        if (io_content.bad() || !hashing.good()) {
            throw std::runtime_error("Error reading fragment contents from input stream.");
        }
        // Length goes first, so that content cut short is reported as truncation and not as a hash
        // mismatch.
        if (hashing.GetBuffer()->bytes_written() != i_info.GetContentLength()) {
            throw std::runtime_error("Bad format (truncated stream?)");
        }
        if (hashing.GetBuffer()->hash() != i_info.GetContentHash()) {
            throw std::runtime_error("Bad format (fragment content hash mismatch)");
        }
    }
    builder.Bake();
    m_importedFragmentIds.insert(i_id);
    return true;
}

} // namespace vek::revisionstream
