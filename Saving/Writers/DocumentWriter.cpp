/*
 * Builds the tree of writers that turns a document into the entries of a new revision, then stores
 * the two entries that belong to no single object. The constructor fills a table from class name
 * to factory; initialize() adds a writer for the planning, then walks the document's index and
 * lets the table choose a writer by each item's runtime class. The table must be full before that
 * walk, which create() ensures by constructing first; it hands the writer out only when
 * initialize() succeeded.
 */
#include "Saving/Writers/DocumentWriter.h"

#include "Saving/Context.h"
#include "Saving/Writers/BoneGraftWriter.h"
#include "Saving/Writers/ObjectWriter.h"
#include "Saving/Writers/ScanWriter.h"
#include "Saving/Writers/SurfaceWriter.h"

#include "Core/IProgress.h"
#include "Logger/Log.h"
#include "Model/Document.h"
#include "Model/Dom/Abutment.h"
#include "Model/Dom/Bone.h"
#include "Model/Dom/BoneGraft.h"
#include "Model/Dom/DistanceMeasurement2D.h"
#include "Model/Dom/DistanceMeasurement3D.h"
#include "Model/Dom/FixationScrew.h"
#include "Model/Dom/Implant.h"
#include "Model/Dom/Nerve.h"
#include "Model/Dom/PanoramicCurve.h"
#include "Model/Dom/Patient.h"
#include "Model/Dom/Planning.h"
#include "Model/Dom/PlasterModel.h"
#include "Model/Dom/Prosthesis.h"
#include "Model/Dom/RealTooth.h"
#include "Model/Dom/RestorativeSpace.h"
#include "Model/Dom/Scan.h"
#include "Model/Dom/Sinus.h"
#include "Model/Dom/SoftTissue.h"
#include "Model/Dom/Tube.h"
#include "Model/Dom/UntypedObject.h"
#include "Model/Dom/VantorelGuide.h"
#include "Model/Dom/VirtualTeethGroup.h"
#include "Model/Dom/VirtualTooth.h"
#include "Model/Dom/WaxUpTooth.h"
#include "ProjectSchema/Case.h"
#include "ProjectSchema/ProjectSchemaVersion.h"

#include <QCoreApplication>

#include <utility>

namespace Saving {
namespace Writers {

namespace {

const char* const kDocumentWriterClassName = "DocumentWriter";

// Appends this program's record unless the history already ends with it; true when it appended.
bool updateModificationHistory(vantorel::Case& caseData)
{
    vantorel::ModificationHistory::ProductInfo product;
    product.ProductType = vantorel::ProductType::EditionHotel;
    product.Version = vantorel::Version(QCoreApplication::applicationVersion().toUtf8().toStdString());
    product.Language = "English";
    // Checked before the history is touched, so a record with an invalid version cannot enter the
    // project; the process ends instead.
    if (!product.Version.IsValid())
        LOGGER_FATAL_ABORT(kDocumentWriterClassName, "invalid application version");

    std::vector<vantorel::ModificationHistory::ProductInfo>& history = caseData.ModificationHistory.HistoryItems;
    // Only the last record is compared. If this program is B, a history of A, B stays as it is,
    // while B, A becomes B, A, B. The empty test comes first because back() needs at least one
    // record.
    if (!history.empty() && !(history.back() != product))
        return false;
    history.push_back(std::move(product));
    return true;
}

} // namespace

std::shared_ptr<DocumentWriter> DocumentWriter::create(Model::Document& document, const QString& targetPath,
                                                       std::shared_ptr<Context> context)
{
    auto writer = std::make_shared<DocumentWriter>(document, targetPath, std::move(context));
    return writer->initialize() ? writer : nullptr;
}

DocumentWriter::DocumentWriter(Model::Document& document, const QString& targetPath, std::shared_ptr<Context> context)
    : Writer(std::move(context)), m_savedDocument(document), m_targetPath(targetPath)
{
    if (m_targetPath.isEmpty())
        LOGGER_FATAL_ABORT(kDocumentWriterClassName, "target path is empty");

    using namespace Model::Dom;
    // The second argument decides how a class is stored: ObjectWriter writes the document alone,
    // SurfaceWriter serves objects with meshes, and the bone graft and the scan have writers of
    // their own. A new document class whose edits must be saved needs a line here.
    registerWriterFactory<Abutment, SurfaceWriter<Abutment>>();
    registerWriterFactory<Bone, SurfaceWriter<Bone>>();
    registerWriterFactory<BoneGraft, BoneGraftWriter>();
    registerWriterFactory<DistanceMeasurement3D, ObjectWriter<DistanceMeasurement3D>>();
    registerWriterFactory<FixationScrew, SurfaceWriter<FixationScrew>>();
    registerWriterFactory<Implant, SurfaceWriter<Implant>>();
    registerWriterFactory<Tube, SurfaceWriter<Tube>>();
    registerWriterFactory<Nerve, SurfaceWriter<Nerve>>();
    registerWriterFactory<PanoramicCurve, ObjectWriter<PanoramicCurve>>();
    registerWriterFactory<Patient, ObjectWriter<Patient>>();
    registerWriterFactory<PlasterModel, SurfaceWriter<PlasterModel>>();
    registerWriterFactory<Prosthesis, SurfaceWriter<Prosthesis>>();
    registerWriterFactory<RealTooth, SurfaceWriter<RealTooth>>();
    registerWriterFactory<RestorativeSpace, SurfaceWriter<RestorativeSpace>>();
    registerWriterFactory<Scan, ScanWriter>();
    registerWriterFactory<VantorelGuide, SurfaceWriter<VantorelGuide>>();
    registerWriterFactory<Sinus, SurfaceWriter<Sinus>>();
    registerWriterFactory<DistanceMeasurement2D, ObjectWriter<DistanceMeasurement2D>>();
    registerWriterFactory<SoftTissue, SurfaceWriter<SoftTissue>>();
    registerWriterFactory<UntypedObject, SurfaceWriter<UntypedObject>>();
    registerWriterFactory<VirtualTeethGroup, ObjectWriter<VirtualTeethGroup>>();
    registerWriterFactory<VirtualTooth, SurfaceWriter<VirtualTooth>>();
    registerWriterFactory<WaxUpTooth, SurfaceWriter<WaxUpTooth>>();
}

DocumentWriter::~DocumentWriter() = default;

template <class ObjectType, class WriterType> void DocumentWriter::registerWriterFactory()
{
    // The key comes from the static meta-object and the lookup uses the runtime one, so both spell
    // the name alike, namespace included. Registering a class twice would replace its first
    // factory. The captured this stays valid because the table is a member of the same writer.
    m_factories[ObjectType::staticMetaObject.className()] = [this](const std::shared_ptr<Model::Item>& item) {
        // The unchecked cast relies on the lookup: initialize() reaches this factory only for an
        // item whose meta-object has ObjectType's name.
        return createWriter<ObjectType, WriterType>(std::static_pointer_cast<ObjectType>(item));
    };
}

template <class ObjectType, class WriterType> bool DocumentWriter::createWriter(std::shared_ptr<ObjectType> object)
{
    // The result goes back through the factory to initialize(), where false ends the building of
    // the tree.
    return addWriter(WriterType::create(std::move(object), getContext()));
}

bool DocumentWriter::initialize()
{
    if (!Writer::initialize())
        return false;

    // A document without planning was never opened: there is nothing to save it into.
    std::shared_ptr<Model::Dom::Planning> planning = m_savedDocument.getPlanning();
    if (!planning) {
        LOGGER_WARN(kDocumentWriterClassName, "document has no planning");
        return false;
    }
    // The planning gets its writer directly, ahead of the walk, because the table has no entry for
    // it.
    addWriter(ObjectWriter<Model::Dom::Planning>::create(std::move(planning), getContext()));

    const Core::IProgress& progress = *getContext()->progress;
    for (const std::shared_ptr<Model::Item>& item : m_savedDocument.getIndex()) {
        const char* className = item->metaObject()->className();
        const auto factory = m_factories.find(className);
        // A class without a factory is passed over and the walk goes on, while a factory that
        // returns false gives up the whole tree.
        if (factory != m_factories.end() && !factory->second(item)) {
            LOGGER_WARN(kDocumentWriterClassName, "cannot create writer for object " << className);
            return false;
        }
        // Asked after each item, so cancelling a large document does not wait until all its
        // writers exist.
        if (progress.isCanceled()) {
            LOGGER_WARN(kDocumentWriterClassName, "initialization canceled.");
            return false;
        }
    }
    return true;
}

bool DocumentWriter::write()
{
    // Passing true rules out reusing the base's fragment, so each save stores the compatibility
    // information of the running program.
    if (!saveDataObject(vantorel::GetProjectSchemaCompatibilityInformation(), true,
                        vantorel::CompatibilityInformation::GetInternalName(), getContext()))
        return false;
    vantorel::Case& caseData = m_savedDocument.getCaseData();
    // True only when a record was appended, and then the case is written anew; otherwise
    // saveDataObject() may keep the fragment the base has.
    const bool caseModified = updateModificationHistory(caseData);
    return saveDataObject(caseData, caseModified, vantorel::Case::GetInternalName(), getContext());
}

} // namespace Writers
} // namespace Saving
