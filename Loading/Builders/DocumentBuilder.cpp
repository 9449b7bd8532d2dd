/*
 * Turns a stored case into a filled document. Initialising reads the version information, the
 * case, the cache and the planning in that order, then looks up the type name of each object the
 * planning references in a table of member functions, which create the matching child builders.
 * The registry builds those children before this builder, and build then gathers their objects
 * into the document's index. The context carries the schema version and the planned object types
 * to the children, so both are filled in before the first child is created.
 */
#include "Loading/Builders/DocumentBuilder.h"

#include "Loading/Builders/BoneGraftBuilder.h"
#include "Loading/Builders/CertifiedSurfaceBuilder.h"
#include "Loading/Builders/DistanceMeasurement3dBuilder.h"
#include "Loading/Builders/DocumentCacheBuilder.h"
#include "Loading/Builders/FixationBuilder.h"
#include "Loading/Builders/ImplantBuilder.h"
#include "Loading/Builders/ObjectBuilder.h"
#include "Loading/Builders/ScanBuilder.h"
#include "Loading/Builders/SurfaceBuilder.h"
#include "Loading/Builders/TubeBuilder.h"
#include "Loading/Builders/VantorelGuideBuilder.h"
#include "Loading/Builders/VirtualTeethGroupBuilder.h"

#include "Core/IProgress.h"
#include "Logger/Log.h"
#include "Model/Document.h"
#include "Model/Dom/Abutment.h"
#include "Model/Dom/Bone.h"
#include "Model/Dom/DistanceMeasurement2D.h"
#include "Model/Dom/Nerve.h"
#include "Model/Dom/PanoramicCurve.h"
#include "Model/Dom/Patient.h"
#include "Model/Dom/Planning.h"
#include "Model/Dom/PlasterModel.h"
#include "Model/Dom/Prosthesis.h"
#include "Model/Dom/RealTooth.h"
#include "Model/Dom/RestorativeSpace.h"
#include "Model/Dom/Sinus.h"
#include "Model/Dom/SoftTissue.h"
#include "Model/Dom/UntypedObject.h"
#include "Model/Dom/VirtualTooth.h"
#include "Model/Dom/WaxUpTooth.h"
#include "ProjectSchema/Abutment.h"
#include "ProjectSchema/Bone.h"
#include "ProjectSchema/BoneGraft.h"
#include "ProjectSchema/Case.h"
#include "ProjectSchema/CompatibilityInformation.h"
#include "ProjectSchema/DistanceMeasurement2d.h"
#include "ProjectSchema/DistanceMeasurement3d.h"
#include "ProjectSchema/Fixation.h"
#include "ProjectSchema/Implant.h"
#include "ProjectSchema/Nerve.h"
#include "ProjectSchema/PanoramicCurve.h"
#include "ProjectSchema/Patient.h"
#include "ProjectSchema/Planning.h"
#include "ProjectSchema/PlasterModel.h"
#include "ProjectSchema/Prosthesis.h"
#include "ProjectSchema/RealTooth.h"
#include "ProjectSchema/RestorativeSpace.h"
#include "ProjectSchema/Scan.h"
#include "ProjectSchema/Sinus.h"
#include "ProjectSchema/SoftTissue.h"
#include "ProjectSchema/Tube.h"
#include "ProjectSchema/UntypedSurface.h"
#include "ProjectSchema/VantorelGuide.h"
#include "ProjectSchema/VirtualTeethGroup.h"
#include "ProjectSchema/VirtualTooth.h"
#include "ProjectSchema/WaxUpTooth.h"

#include <cstring>
#include <type_traits>

namespace Loading {
namespace Builders {

namespace {

const char* const kDocumentBuilderClassName = "DocumentBuilder";

// Classes whose surface meshes are checked for bad edges, by the class name of their meta-object.
bool isBadEdgeClass(const char* className)
{
    // The names carry their namespaces because that is how Qt's meta-object reports a class
    // declared inside one.
    static const char* const detect_bad_edges_classes[] = {"Model::Dom::BoneGraft", "Model::Dom::PlasterModel",
                                                           "Model::Dom::Prosthesis", "Model::Dom::SoftTissue",
                                                           "Model::Dom::WaxUpTooth"};
    // The text is compared, not the pointers, and must match in full: "Model::Dom::BoneGraft" is
    // found, while "Model::Dom::Bone" runs through all five names and gives false.
    for (const char* name : detect_bad_edges_classes) {
        if (std::strcmp(name, className) == 0)
            return true;
    }
    return false;
}

} // namespace

std::shared_ptr<DocumentBuilder> DocumentBuilder::create(Model::Document& document, const QString& path,
                                                         std::shared_ptr<Context> context)
{
    return createInitialized<DocumentBuilder>(document, path, std::move(context));
}

DocumentBuilder::DocumentBuilder(Model::Document& document, const QString& path, std::shared_ptr<Context> context)
    : Builder(std::move(context)), m_document(document), m_path(path)
{
    if (m_path.isEmpty())
        LOGGER_FATAL_ABORT(kDocumentBuilderClassName, "target path is empty");
    // Maps the type name stored in an object reference to the function that creates its builder.
    // The keys are schema names and can differ from the model class: "Fixation" makes a
    // FixationScrew and "UntypedSurface" an UntypedObject. A type without a row here is skipped on
    // loading with a warning, so a new object kind needs its row as well as its builder.
    m_builderTable = {
        {"Abutment", &DocumentBuilder::createBuilder<Model::Dom::Abutment, SurfaceBuilder<Model::Dom::Abutment>>},
        {"Bone", &DocumentBuilder::createBuilder<Model::Dom::Bone, CertifiedSurfaceBuilder<Model::Dom::Bone>>},
        {"BoneGraft", &DocumentBuilder::createBuilder<Model::Dom::BoneGraft, BoneGraftBuilder>},
        {"DistanceMeasurement2d", &DocumentBuilder::createBuilder<Model::Dom::DistanceMeasurement2D,
                                                                  ObjectBuilder<Model::Dom::DistanceMeasurement2D>>},
        {"DistanceMeasurement3d",
         &DocumentBuilder::createBuilder<Model::Dom::DistanceMeasurement3D, DistanceMeasurement3dBuilder>},
        {"Fixation", &DocumentBuilder::createBuilder<Model::Dom::FixationScrew, FixationBuilder>},
        {"Implant", &DocumentBuilder::createBuilder<Model::Dom::Implant, ImplantBuilder>},
        {"Nerve", &DocumentBuilder::createBuilder<Model::Dom::Nerve, SurfaceBuilder<Model::Dom::Nerve>>},
        {"PanoramicCurve",
         &DocumentBuilder::createBuilder<Model::Dom::PanoramicCurve, ObjectBuilder<Model::Dom::PanoramicCurve>>},
        {"Patient", &DocumentBuilder::createBuilder<Model::Dom::Patient, ObjectBuilder<Model::Dom::Patient>>},
        {"PlasterModel",
         &DocumentBuilder::createBuilder<Model::Dom::PlasterModel, CertifiedSurfaceBuilder<Model::Dom::PlasterModel>>},
        {"Prosthesis",
         &DocumentBuilder::createBuilder<Model::Dom::Prosthesis, CertifiedSurfaceBuilder<Model::Dom::Prosthesis>>},
        {"RealTooth",
         &DocumentBuilder::createBuilder<Model::Dom::RealTooth, CertifiedSurfaceBuilder<Model::Dom::RealTooth>>},
        {"RestorativeSpace",
         &DocumentBuilder::createBuilder<Model::Dom::RestorativeSpace, SurfaceBuilder<Model::Dom::RestorativeSpace>>},
        {"Scan", &DocumentBuilder::createBuilder<Model::Dom::Scan, ScanBuilder>},
        {"Sinus", &DocumentBuilder::createBuilder<Model::Dom::Sinus, CertifiedSurfaceBuilder<Model::Dom::Sinus>>},
        {"SoftTissue",
         &DocumentBuilder::createBuilder<Model::Dom::SoftTissue, CertifiedSurfaceBuilder<Model::Dom::SoftTissue>>},
        {"Tube", &DocumentBuilder::createBuilder<Model::Dom::Tube, TubeBuilder>},
        {"UntypedSurface", &DocumentBuilder::createBuilder<Model::Dom::UntypedObject,
                                                           CertifiedSurfaceBuilder<Model::Dom::UntypedObject>>},
        {"VantorelGuide", &DocumentBuilder::createBuilder<Model::Dom::VantorelGuide, VantorelGuideBuilder>},
        {"VirtualTeethGroup", &DocumentBuilder::createBuilder<Model::Dom::VirtualTeethGroup, VirtualTeethGroupBuilder>},
        {"VirtualTooth",
         &DocumentBuilder::createBuilder<Model::Dom::VirtualTooth, SurfaceBuilder<Model::Dom::VirtualTooth>>},
        {"WaxUpTooth",
         &DocumentBuilder::createBuilder<Model::Dom::WaxUpTooth, CertifiedSurfaceBuilder<Model::Dom::WaxUpTooth>>},
    };
}

DocumentBuilder::~DocumentBuilder() = default;

// Instantiated once per table row, so all rows share one signature although their builders differ.
// The settings below are applied after create has returned, so nothing that runs inside create can
// depend on them.
template <class ObjectType, class BuilderType> bool DocumentBuilder::createBuilder(const std::string& id)
{
    const std::shared_ptr<BuilderType> builder = BuilderType::create(id, getContext());
    // Decided at compile time: builders not derived from the surface builder of this object type
    // need not have setCheckBadEdges at all. Whether the class is in the list is still asked at
    // run time.
    if constexpr (std::is_base_of<SurfaceBuilder<ObjectType>, BuilderType>::value) {
        if (builder && isBadEdgeClass(ObjectType::staticMetaObject.className()))
            builder->setCheckBadEdges(true);
    }
    // Scans need the image indices of the planning, so the planning must already be set in the
    // document when the table functions run.
    if constexpr (std::is_same<BuilderType, ScanBuilder>::value) {
        if (builder)
            builder->setActiveImageIndices(m_document.getPlanning()->getImageIndices());
    }
    // The missing callback lets the load survive a child that is ignored later. Without one, the
    // registry's validation would fail as soon as it met such a child.
    return addBuilder(builder, nullptr, [this](std::shared_ptr<Builder> child) { return onChildMissing(child); });
}

// Runs inside the registry's validation, after the dependency on the child has been erased and
// while the registry's locks are held by this thread. Returning false makes the whole validation
// fail.
bool DocumentBuilder::onChildMissing(const std::shared_ptr<Builder>& child)
{
    // A null child was never resolved to a builder, which is a real gap and not a deliberate
    // omission.
    if (!child || !getContext()->registry->isIgnored(child))
        return false;
    // Taken out of the children so that build does not go through it when it collects objects.
    removeBuilder(child);
    return true;
}

// Reads the version document and publishes its version in the shared context. On false the
// context's schema version is left as it was.
bool DocumentBuilder::loadCompatibilityInformation()
{
    vantorel::CompatibilityInformation information;
    if (!loadDataObject(vantorel::CompatibilityInformation::GetInternalName(), getContext(), information))
        return false;
    LOGGER_INFO(kDocumentBuilderClassName,
                "compatibility information loaded, data model version: "
                    << information.Version << ", minimal reader: " << information.MinimalReaderVersion
                    << ", minimal compatible version: " << information.MinimalCompatibleVersion);
    getContext()->schemaVersion = information.Version;
    return true;
}

// The steps depend on each other: the case names the planning, the planning lists the objects, and
// scans ask the document for its planning. Any false return ends the load. Cancellation is checked
// between the longer steps and after each reference, so a cancelled load stops without creating
// the remaining builders.
bool DocumentBuilder::initialize()
{
    if (!Builder::initialize())
        return false;
    if (isCanceled())
        return false;
    // Comes before the case and the planning are read, so that the schema version is in the
    // context by then.
    if (!loadCompatibilityInformation())
        return false;
    // Reads straight into the document's own case data, so after a failure the document holds a
    // partly read case and must be discarded.
    if (!loadDataObject(vantorel::Case::GetInternalName(), getContext(), m_document.getCaseData()))
        return false;
    if (isCanceled()) {
        LOGGER_WARN(kDocumentBuilderClassName, "initialization canceled.");
        return false;
    }

    // The result is not looked at: a cache that cannot be read gives false here, and the load goes
    // on without it.
    DocumentCacheBuilder::create(m_document.getCache(), getContext())->build();

    const std::string planningId = m_document.getCaseData().PlanningId.GetValue();
    // Built on the spot instead of waiting for the registry, because the list of children to
    // create comes out of the finished planning.
    const auto planningBuilder = ObjectBuilder<Model::Dom::Planning>::create(planningId, getContext());
    if (!planningBuilder || !planningBuilder->build()) {
        LOGGER_WARN(kDocumentBuilderClassName, "failed to build planning " << planningId);
        return false;
    }
    m_document.setPlanning(planningBuilder->getDomObject());

    // A copy of the set, so both loops below walk the same references whatever happens to the
    // planning meanwhile.
    const std::set<vantorel::ObjectReference> references = m_document.getPlanning()->getObjectReferences();
    // A separate pass, so that the map is complete before the first child exists. With references
    // A and B, the builder of A can already look up the type of B, which a single combined loop
    // would not allow.
    for (const vantorel::ObjectReference& reference : references)
        getContext()->plannedObjectTypes[reference.Id.GetValue()] = reference.Type;
    for (const vantorel::ObjectReference& reference : references) {
        const std::string& id = reference.Id.GetValue();
        // The two failures differ in weight. A type missing from the table costs one object: it is
        // logged and the loop goes on. A known type whose builder cannot be created ends the load,
        // since the document would lack an object that this program knows how to read.
        const auto row = m_builderTable.find(reference.Type);
        if (row == m_builderTable.end()) {
            LOGGER_WARN(kDocumentBuilderClassName,
                        "ignoring unknown object reference, ID: " << id << ", type: " << reference.Type);
        } else if (!(this->*(row->second))(id)) {
            LOGGER_WARN(kDocumentBuilderClassName,
                        "cannot create builder for object, ID: " << id << ", type: " << reference.Type);
            return false;
        }
        if (isCanceled()) {
            LOGGER_WARN(kDocumentBuilderClassName, "initialization canceled.");
            return false;
        }
    }
    return true;
}

// By now the children have been built, as this builder depends on them. Objects are added child by
// child, and the first one the index refuses ends the build with false, leaving the earlier ones
// in the index.
bool DocumentBuilder::build()
{
    Model::DocumentIndex& index = m_document.getIndex();
    for (const std::shared_ptr<Builder>& child : getBuilders()) {
        for (const std::shared_ptr<Model::Item>& object : child->getObjects()) {
            if (!index.add(object)) {
                LOGGER_WARN(kDocumentBuilderClassName, "failed to add resulting object to document's index.");
                return false;
            }
        }
    }
    // Done once the index is complete: what was just read from the project equals what is stored,
    // so no object should count as changed.
    for (const std::shared_ptr<Model::Item>& item : index)
        item->getRevision().setSaved();
    return true;
}

} // namespace Builders
} // namespace Loading
