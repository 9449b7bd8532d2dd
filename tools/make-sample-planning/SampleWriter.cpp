/*
 * Builds a project file in two stages: the slice images go into a temporary file beside the
 * target, then a document filled from the same content is saved from there to the target path. The
 * phantom and the content are made once and feed both stages, so the image ids and object ids
 * agree. A signal handler shares one flag with the slice loop, the saver's progress and the final
 * checks, which turn it into a failure. A scope guard removes the temporary file on each way out
 * after it is set up.
 */
#include "tools/make-sample-planning/SampleWriter.h"

#include "tools/make-sample-planning/Phantom.h"
#include "tools/make-sample-planning/SampleContent.h"
#include "tools/make-sample-planning/SliceRenderer.h"

#include "Core/Progress.h"
#include "Model/Document.h"
#include "Model/Dom/Abutment.h"
#include "Model/Dom/Bone.h"
#include "Model/Dom/DistanceMeasurement2D.h"
#include "Model/Dom/DistanceMeasurement3D.h"
#include "Model/Dom/FixationScrew.h"
#include "Model/Dom/Implant.h"
#include "Model/Dom/Nerve.h"
#include "Model/Dom/PanoramicCurve.h"
#include "Model/Dom/Patient.h"
#include "Model/Dom/Planning.h"
#include "Model/Dom/RealTooth.h"
#include "Model/Dom/RestorativeSpace.h"
#include "Model/Dom/Scan.h"
#include "Model/Dom/SoftTissue.h"
#include "Model/Dom/Tube.h"
#include "Model/Dom/VantorelGuide.h"
#include "Model/Dom/VirtualTeethGroup.h"
#include "Model/Dom/VirtualTooth.h"
#include "ProjectSchema/ProjectSchemaEncryptionKey.h"
#include "Saving/Saver.h"
#include "Utilities/ScopeGuard.h"
#include "testsupport/ProjectFileWriter.h"
#include "vek/bitmap/CachedBitmapSource.h"
#include "vek/revisions/FragmentBasedProjectRevisionStore.h"
#include "vek/revisions/ProjectLog.h"
#include "vek/revisions/SQLite3FragmentStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <exception>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace SamplePlanning {

const char* const kApplicationVersion = "2.2.0.115";

namespace {

// Zero stands for no signal, as real signal numbers are positive. The type is the one the C and
// C++ standards let a handler write while ordinary code reads it.
volatile std::sig_atomic_t g_terminatedBy = 0;
constexpr int kTerminationSignals[] = {SIGINT, SIGTERM, SIGHUP};
// Entry i holds the action that was in force for kTerminationSignals[i], so a signal added there
// needs a larger array here.
struct sigaction g_previousActions[3];

// Stores the number and leaves the work to the code that polls the flag, since very little may be
// done inside a signal handler. A later signal overwrites an earlier one.
extern "C" void askToStop(int signal)
{
    g_terminatedBy = signal;
}

void throwIfTerminated()
{
    if (g_terminatedBy != 0)
        throw std::runtime_error("interrupted by signal " + std::to_string(g_terminatedBy));
}

// A progress that a termination signal cancels, so that the saver stops and removes its copy.
class SignalProgress : public Core::Progress
{
public:
    SignalProgress() : Core::Progress(true) {}
    // Asks the base class too, so a cancellation made through the progress itself still counts.
    bool isCanceled() const override { return g_terminatedBy != 0 || Core::Progress::isCanceled(); }
};

// The slice images as a first revision of a new project file.
void writeSlices(const QString& path, const Phantom& phantom, const SampleContent& content)
{
    TestSupport::ProjectFileWriter writer =
        TestSupport::ProjectFileWriter::createFile(QFile::encodeName(path).toStdString());
    const SliceRenderer renderer(phantom, content.grid);
    const ScanGrid& grid = content.grid;
    for (int slice = 0; slice < grid.slices; ++slice) {
        // The bitmap's size must match the number of values rendered: for the small grid render
        // returns 64 · 64 = 4096 of them, row by row.
        const vek::CachedBitmapSource image = vek::CachedBitmapSource::Create<vek::PixelFormat::UInt12>(
            renderer.render(slice),
            vek::SizePixels(static_cast<unsigned long>(grid.columns), static_cast<unsigned long>(grid.rows)));
        // Slice k of the grid belongs to entry k of the scan's SliceImages, so the content needs
        // at least grid.slices entries. The image is stored under that entry's id, through which
        // the scan refers to it.
        writer.addSliceImage(content.scan->SliceImages[static_cast<std::size_t>(slice)].ImageId.GetValue(), image);
        // Polled once per slice, so a signal waits for at most one slice to be rendered and added.
        // The exception skips the commit below.
        throwIfTerminated();
    }
    writer.commit();
}

// Wraps the data in its document object and gives it the mesh filed under the data's id. A missing
// mesh makes at() throw std::out_of_range, so each object passed here needs an entry in
// content.meshes.
template <class DomType, class DataType>
std::shared_ptr<DomType> makeSurface(const std::shared_ptr<DataType>& data, const SampleContent& content)
{
    auto surface = std::make_shared<DomType>(data);
    surface->setMeshes({content.meshes.at(data->Id.GetValue())}, false, {}, false);
    return surface;
}

// The document model of the content, linked as loading links it, with every object in the index.
void fillDocument(Model::Document& document, const SampleContent& content)
{
    document.setPlanning(std::make_shared<Model::Dom::Planning>(content.planning));
    document.getCaseData() = content.caseData;
    // Opened before the objects enter, so that the planning's references follow the index.
    document.setOpened(true);

    // Collects the objects while they are being linked to each other; they enter the index in the
    // last loop, once the links are set.
    std::vector<std::shared_ptr<Model::Item>> items;
    items.push_back(std::make_shared<Model::Dom::Patient>(content.patient));
    items.push_back(std::make_shared<Model::Dom::Scan>(content.scan));
    items.push_back(std::make_shared<Model::Dom::PanoramicCurve>(content.panoramicCurve));
    items.push_back(makeSurface<Model::Dom::Bone>(content.bone, content));
    items.push_back(makeSurface<Model::Dom::SoftTissue>(content.softTissue, content));
    for (const auto& tooth : content.teeth)
        items.push_back(makeSurface<Model::Dom::RealTooth>(tooth, content));
    // Kept with their own type as well, because the distance measurement below is attached to one
    // of them.
    std::vector<std::shared_ptr<Model::Dom::Nerve>> nerves;
    for (const auto& nerve : content.nerves) {
        nerves.push_back(makeSurface<Model::Dom::Nerve>(nerve, content));
        items.push_back(nerves.back());
    }

    const auto guide = makeSurface<Model::Dom::VantorelGuide>(content.guide, content);
    const auto group = std::make_shared<Model::Dom::VirtualTeethGroup>(content.virtualTeeth);
    std::vector<std::shared_ptr<Model::Dom::Implant>> implants;
    for (const PlannedImplant& planned : content.implants) {
        const auto implant = makeSurface<Model::Dom::Implant>(planned.implant, content);
        const auto abutment = makeSurface<Model::Dom::Abutment>(planned.abutment, content);
        const auto space = makeSurface<Model::Dom::RestorativeSpace>(planned.restorativeSpace, content);
        const auto tube = makeSurface<Model::Dom::Tube>(planned.tube, content);
        const auto crown = makeSurface<Model::Dom::VirtualTooth>(planned.virtualTooth, content);
        // The abutment, the space and the tube of one planned implant all point to that implant,
        // while the crowns of all implants share one group.
        abutment->setImplant(implant);
        space->setScrew(implant);
        tube->setScrew(implant);
        crown->setGroup(group);
        implants.push_back(implant);
        items.insert(items.end(), {implant, abutment, space, tube, crown});
    }
    // The fixation screw gets a space and a tube like an implant, but no abutment and no crown.
    const auto fixation = makeSurface<Model::Dom::FixationScrew>(content.fixation, content);
    const auto fixationSpace = makeSurface<Model::Dom::RestorativeSpace>(content.fixationSpace, content);
    const auto fixationTube = makeSurface<Model::Dom::Tube>(content.fixationTube, content);
    fixationSpace->setScrew(fixation);
    fixationTube->setScrew(fixation);
    items.insert(items.end(), {fixation, fixationSpace, fixationTube});
    // Finds the tubes by type, which covers those of the implants and that of the fixation screw.
    // A tube added to items after this loop would stay without its guide.
    for (const auto& item : items) {
        if (const auto tube = std::dynamic_pointer_cast<Model::Dom::Tube>(item))
            tube->setVantorelGuide(guide);
    }
    items.push_back(guide);
    items.push_back(group);

    items.push_back(std::make_shared<Model::Dom::DistanceMeasurement2D>(content.boneWidth));
    // Point 0 is tied to the third implant and point 1 to the first nerve, so the content must
    // have at least three implants and one nerve; at() throws otherwise.
    const auto distance = std::make_shared<Model::Dom::DistanceMeasurement3D>(content.nerveDistance);
    distance->setPointObject(0, implants.at(2));
    distance->setPointObject(1, nerves.at(0));
    items.push_back(distance);

    for (const auto& item : items)
        document.getIndex().add(item);
}

// Opens the finished file afresh and takes the id from its log, so the value reported is what the
// file holds. Failures to open or read it leave as exceptions, which the caller turns into an
// error text.
std::string readHeadRevisionId(const QString& path)
{
    auto store = std::make_shared<vek::SQLite3FragmentStore>(
        QFile::encodeName(path).toStdString(), QFile::encodeName(QFileInfo(path).absolutePath() + "/").toStdString(),
        vantorel::GetProjectSchemaEncryptionKey(), vek::SQLite3FragmentStore::OpenMode::OpenExisting);
    return vek::ProjectLog::Open(vek::FragmentBasedProjectRevisionStore::Create(store)).GetHead().GetId().ToString();
}

} // namespace

// Refusals come first, before anything is written, so a rejected call leaves the folder as it was.
// After that the order is fixed: slices, document, save, read back. Exceptions from making the
// content or filling the document are not caught here and reach the caller, with the guard
// cleaning up on the way.
bool writeSamplePlanning(const QString& path, SampleSize size, bool replaceExisting, QString& error,
                         std::string& headRevisionId)
{
    const QFileInfo target(path);
    if (target.exists() && !target.isFile()) {
        error = QStringLiteral("%1 exists and is not a file").arg(path);
        return false;
    }
    if (target.exists() && !replaceExisting) {
        error = QStringLiteral("%1 exists already (replace it with --force)").arg(path);
        return false;
    }
    if (!target.absoluteDir().exists()) {
        error = QStringLiteral("the folder of %1 does not exist").arg(path);
        return false;
    }
    if (QCoreApplication::applicationVersion() != QLatin1String(kApplicationVersion)) {
        error = QStringLiteral("the application version must be %1").arg(kApplicationVersion);
        return false;
    }

    // Beside the target, so that the saver's copy of it lands on the target's file system.
    const QString slicesPath = target.absoluteDir().absoluteFilePath(
        QStringLiteral(".%1.%2.slices").arg(target.fileName()).arg(QCoreApplication::applicationPid()));
    // The process id keeps parallel runs apart: planning.vantorel written by process 4711 uses
    // .planning.vantorel.4711.slices. A file already under that name is reported and left alone.
    if (QFileInfo::exists(slicesPath)) {
        error = QStringLiteral("%1 is in the way; remove it").arg(slicesPath);
        return false;
    }
    // Set up after the check above, so it cannot delete a file that was there before this call. It
    // is declared before the document and therefore runs after the document is destroyed. SQLite
    // keeps its rollback journal beside the database under the name with -journal added, and an
    // interrupted write can leave one behind.
    Utilities::ScopeGuard removeSlices([slicesPath]() {
        QFile::remove(slicesPath);
        QFile::remove(slicesPath + QStringLiteral("-journal"));
    });

    const Phantom phantom;
    const SampleContent content = makeSampleContent(phantom, size);
    try {
        writeSlices(slicesPath, phantom, content);
    } catch (const std::exception& failure) {
        error = QStringLiteral("cannot write the scan's slices: %1").arg(QString::fromLocal8Bit(failure.what()));
        return false;
    }

    Model::Document document;
    // The document passes through opening, opened (inside fillDocument) and closed. Its path is
    // the slices file, not the target, which makes that file the base the saver copies and adds
    // the second revision to.
    document.setOpening();
    document.setPath(slicesPath);
    fillDocument(document, content);
    Saving::Saver saver;
    const bool saved = saver.save(target.absoluteFilePath(), document, std::make_shared<SignalProgress>());
    document.setClosed();
    // Tested before saved, so that a save cancelled by a signal is reported as an interruption and
    // not as a failed save.
    if (g_terminatedBy != 0) {
        error = QStringLiteral("interrupted by signal %1").arg(int(g_terminatedBy));
        return false;
    }
    if (!saved) {
        error = QStringLiteral("saving the planning failed (see the messages above)");
        return false;
    }
    try {
        headRevisionId = readHeadRevisionId(target.absoluteFilePath());
    } catch (const std::exception& failure) {
        error = QStringLiteral("cannot read back %1: %2").arg(path, QString::fromLocal8Bit(failure.what()));
        return false;
    }
    return true;
}

// Clears the flag before the handlers go in; the other way round, a signal arriving in between
// would be lost. Each sigaction call installs askToStop and stores the previous action for the
// destructor.
TerminationSignals::TerminationSignals()
{
    g_terminatedBy = 0;
    struct sigaction action
    {
    };
    action.sa_handler = &askToStop;
    sigemptyset(&action.sa_mask);
    for (std::size_t index = 0; index < std::size(kTerminationSignals); ++index)
        ::sigaction(kTerminationSignals[index], &action, &g_previousActions[index]);
}

// Puts the previous actions back but leaves the flag as it is, so terminatedBy() still answers
// afterwards, until the next object is constructed.
TerminationSignals::~TerminationSignals()
{
    for (std::size_t index = 0; index < std::size(kTerminationSignals); ++index)
        ::sigaction(kTerminationSignals[index], &g_previousActions[index], nullptr);
}

int TerminationSignals::terminatedBy()
{
    return g_terminatedBy;
}

} // namespace SamplePlanning
