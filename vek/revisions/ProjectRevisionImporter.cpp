/*
 * Runs a stream through a handler that works on the target store, and turns the outcome into a
 * result code.
 */
#include "vek/revisions/ProjectRevisionImporter.h"

#include "vek/revisions/RevisionStream/ImportingRevisionStreamHandler.h"
#include "vek/revisions/RevisionStream/RevisionStreamReader.h"

#include <stdexcept>

namespace vek {

ProjectRevisionImporter::ProjectRevisionImporter(std::shared_ptr<ProjectRevisionStore> ip_target)
    : m_target(std::move(ip_target))
{
    if (!m_target) {
        throw std::invalid_argument("ip_target cannot be nullptr");
    }
}

int ProjectRevisionImporter::Import(std::istream& io_stream)
{
    revisionstream::ImportingRevisionStreamHandler handler(m_target);
    try {
        revisionstream::Read(io_stream, handler);
    } catch (const std::runtime_error&) {
        // The handler lives outside the try block, so revisions taken in before the error are
        // still reported.
        m_importedRevisions = handler.GetImportedRevisions();
        // bad() means that the stream itself failed; otherwise its content is to blame.
        return io_stream.bad() ? StreamFailed : MalformedStream;
    }
    m_importedRevisions = handler.GetImportedRevisions();
    return handler.GetMissingBaseRevisionId() ? MissingBaseRevision : Success;
}

} // namespace vek
