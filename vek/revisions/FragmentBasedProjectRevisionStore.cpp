/*
 * Stores each project revision as an XML fragment and finds it again by using the revision's hash
 * as the fragment id. The constructor first marks an unmarked store with the format name, or
 * refuses a store that carries another one. Loading a revision rebuilds it from its fragment and
 * compares ids, and the existence test is such a load.
 */
#include "vek/revisions/FragmentBasedProjectRevisionStore.h"

#include "vek/revisions/IncompatibleProjectRevisionFormatException.h"

#include <stdexcept>

namespace vek {
namespace {

const char* const FormatKey = "_VEK_PROJECT_REVISION_FORMAT";
const char* const Format = "FragmentBased:1";

} // namespace

std::shared_ptr<FragmentBasedProjectRevisionStore>
FragmentBasedProjectRevisionStore::Create(std::shared_ptr<FragmentStore> ip_fragments)
{
    return std::make_shared<FragmentBasedProjectRevisionStore>(std::move(ip_fragments));
}

FragmentBasedProjectRevisionStore::FragmentBasedProjectRevisionStore(std::shared_ptr<FragmentStore> ip_fragments)
    : ProjectRevisionStore(std::move(ip_fragments))
{
    if (GetFragments()->InitProperty(FormatKey, Format)) {
        return;
    }
    const std::string found = GetFragments()->GetProperty(FormatKey, "NO-FORMAT-DEFINED");
    // A marker that exists but cannot be read arrives here as the default text and is refused too.
    if (found != Format) {
        throw IncompatibleProjectRevisionFormatException(found);
    }
}

ProjectRevision FragmentBasedProjectRevisionStore::AddRevision_(FragmentIndex i_index, const ProjectRevision& i_parent)
{
    ProjectRevision revision = CreateRevision(std::move(i_index), i_parent.GetId());
    // GetRevisionById_ looks for a fragment whose id is the revision's hash, so the MIME type and
    // the saved text must go on giving that id.
    FragmentBuilder builder = GetFragments()->AddFragment("text/xml");
    revision.Save(builder.GetOutputStream());
    builder.Bake();
    return revision;
}

ProjectRevision FragmentBasedProjectRevisionStore::GetRevisionById_(const ProjectRevisionId& i_id) const
{
    const Fragment fragment = GetFragments()->GetFragmentById(FragmentId(i_id.GetHash()));
    FragmentInputStream content = fragment.GetInputStream();
    ProjectRevision revision = ProjectRevision::Load(content, shared_from_this());
    if (revision.GetId() != i_id) {
        throw std::runtime_error("Corrupt revision definition");
    }
    return revision;
}

bool FragmentBasedProjectRevisionStore::HasRevisionWithId_(const ProjectRevisionId& i_id) const
{
    // Only a revision that loads and passes the id check counts as present.
    try {
        GetRevisionById(i_id);
        return true;
    } catch (const std::runtime_error&) {
        return false;
    } catch (const std::invalid_argument&) {
        return false;
    }
}

} // namespace vek
