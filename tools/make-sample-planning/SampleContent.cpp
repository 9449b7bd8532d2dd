/*
 * Turns a phantom and a scan size into one complete planning held in memory: case data, scan
 * description, surfaces, implants with their parts, fixation pin, guide and measurements. A
 * single-use builder runs a fixed series of steps that fill one shared content object, and later
 * steps read what earlier ones stored there. Objects refer to each other by id, and their surfaces
 * go into a common mesh map under the owner's id. Ids are drawn in sequence from a seeded source,
 * so the order of the steps and of the draws inside them decides which object gets which id.
 * Positions come from the arch as arc length, sideways offset u and height z.
 */
#include "tools/make-sample-planning/SampleContent.h"

#include "tools/make-sample-planning/ClosedMeshes.h"
#include "tools/make-sample-planning/IdSource.h"

#include "VekMesh3D/FaceVertexMesh.h"
#include "vek/math3d/Matrix.h"

#include <cmath>

namespace SamplePlanning {

namespace {

const double kSampleContentPi = 3.14159265358979323846;
// Starts the main id sequence, while the slice images use this value plus one. Another seed would
// change the ids of the whole planning.
const std::uint64_t kSeed = 0x53414d504c45ull;
const int kRoundSegments = 32;
// Upper limit for the spacing of the nerve's centre-line points, and the step handed to the arch
// sweeps.
const double kSweepStep = 1.0;
// Axial slice of the panoramic curve and of the bone-width measurement: a slice centre in the small and default
// grids.
const double kCurveHeight = 30.75;
const double kMeasurementHeight = 35.25;
const char* const kManufacturer = "Sample Implant Works (fictional)";

using Point = vek::Point<double, 3>;
using Vector = vek::Vector<double, 3>;

// The frame of a screw: its origin at the platform, local +z towards the apex, local x along the arch.
vek::Matrix<double> screwFrame(const Point& platform, const Vector& apical, const Vector& alongArch)
{
    // z × x gives y, which keeps the frame right-handed: apical (0, 0, -1) and alongArch (1, 0, 0)
    // give y = (0, -1, 0). The two directions must be perpendicular unit vectors, otherwise the
    // matrix would scale or shear the meshes placed with it.
    const Vector y = vek::Cross(apical, alongArch);
    return vek::Matrix<double>(platform, alongArch, y, apical);
}

// Soft tissue (0.5), the restorative spaces (0.35) and the guide (0.6) pass an opacity below 1, so
// that what lies inside them can still be seen. The other objects keep the default.
vantorel::Displayable displayable(const std::string& name, unsigned int rgb, double opacity = 1.0)
{
    vantorel::Displayable result;
    result.Name = name;
    result.Color = vantorel::Color(rgb);
    result.Opacity = opacity;
    return result;
}

// Fills one SampleContent step by step. Each step leaves its objects in m_content, where the
// following steps find them.
class Maker
{
public:
    Maker(const Phantom& phantom, SampleSize size)
        : m_phantom(phantom), m_arch(phantom.getArch()), m_ids(kSeed), m_sliceIds(kSeed + 1)
    {
        // Must be set before makeScan, which takes image size, pixel size and slice positions from
        // it.
        m_content.grid = scanGrid(size);
    }

    // makeCase comes before makeScan, which writes the scan's id into the planning. The guide
    // needs the soft tissue, the implants' tubes and the fixation tube; the virtual teeth and the
    // measurements need the implants, and the nerve distance also needs the nerves. Even a swap
    // that respects these needs would hand out different ids.
    SampleContent make()
    {
        makeCase();
        makeScan();
        makePanoramicCurve();
        makeAnatomy();
        for (const ImplantSite& site : m_phantom.getImplantSites())
            makeImplant(site);
        makeFixation();
        makeGuide();
        makeVirtualTeeth();
        makeMeasurements();
        // A member is not moved implicitly on return, so without std::move the content would be
        // copied. Afterwards m_content is in a moved-from state, so make() may run once per Maker.
        return std::move(m_content);
    }

private:
    // Stores the mesh under its owner's id and returns the record that the owner keeps: the counts
    // and two fresh ids, for vertices and triangles. The owner's Id must be assigned before the
    // call, because it becomes the map key; a second mesh with the same id would replace the
    // first.
    vantorel::Mesh addMesh(const vantorel::Uuid& id, std::shared_ptr<vek::FaceVertexMesh> mesh)
    {
        vantorel::Mesh record;
        record.VerticesCount = mesh->GetNumPoints();
        record.VerticesId = m_ids.next();
        record.TrianglesCount = mesh->GetNumTriangles();
        record.TrianglesId = m_ids.next();
        // Comes after the counts are read, since the move leaves mesh null.
        m_content.meshes[id.GetValue()] = std::move(mesh);
        return record;
    }

    // The patient's and the planning's ids are drawn once and used both in the case and in the
    // objects, so that the case's references match them.
    void makeCase()
    {
        vantorel::Case& caseData = m_content.caseData;
        caseData.Id = m_ids.next();
        caseData.PatientId = m_ids.next();
        caseData.PlanningId = m_ids.next();
        caseData.ModificationHistory.UnsupportedCreatorName = "make-sample-planning";

        auto patient = std::make_shared<vantorel::Patient>();
        patient->Id = caseData.PatientId;
        patient->Name = "Sample Patient (fictional)";
        patient->ClinicalId = "SAMPLE-0001";
        patient->Age = vantorel::Age(58, vantorel::Age::Format::Years);
        patient->Sex = vantorel::Sex::Female;
        m_content.patient = patient;

        auto planning = std::make_shared<vantorel::Planning>();
        planning->Id = caseData.PlanningId;
        planning->Name = "Sample lower jaw planning";
        planning->JawType = vantorel::JawType::Mandible;
        m_content.planning = planning;
    }

    void makeScan()
    {
        const ScanGrid& grid = m_content.grid;
        auto scan = std::make_shared<vantorel::Scan>();
        scan->Id = m_ids.next();
        scan->Date = "2001-01-01";
        scan->ClinicalId = "SAMPLE-0001";
        scan->OriginalGrayValuesRange = vek::Range<int>(0, 4095);
        // In Hounsfield units, with the phantom's offset of 1024, this window runs from 624 - 1024
        // = -400 to 3624 - 1024 = 2600. Air (24) lies below it and enamel (3924) above it.
        scan->ContrastGrayValuesRange = vek::Range<int>(624, 3624);
        scan->ImageSize = vek::Size<int, 2>(grid.columns, grid.rows);
        scan->PixelSize = vek::Size<double, 2>(grid.pixelSize, grid.pixelSize);
        for (int slice = 0; slice < grid.slices; ++slice) {
            vantorel::SliceImage image;
            image.TablePosition = grid.tablePosition(slice);
            image.ImageId = m_sliceIds.next();
            scan->SliceImages.push_back(image);
        }
        auto& scanner = scan->ScannerConfiguration;
        scanner.ManufacturerName = "Synthetic phantom";
        scanner.ScannerModel = "make-sample-planning";
        scanner.Voltage = 90.0;
        scanner.Amperage = 8.0;
        scanner.ExposureTime = 12.0;
        // Tube current times exposure time, 8.0 * 12.0 = 96.0; the three values have to change
        // together.
        scanner.Exposure = 96.0;
        // The width of the image in millimetres, so it follows the grid of the chosen size.
        scanner.ReconstructionDiameter = grid.columns * grid.pixelSize;
        scanner.SliceThickness = grid.sliceSpacing;
        scanner.CompressionType = vantorel::Scan::CompressionType::Ct;
        scan->LabInformation.Institute = "Sample Dental Clinic (fictional)";
        scan->LabInformation.Dentist = "Dr. Sample (fictional)";
        scan->LabInformation.Comments = "Synthetic scan of a generated phantom; no patient data.";
        m_content.scan = scan;
        // Needs the planning object that makeCase has created.
        m_content.planning->ScanId = scan->Id;
    }

    // The curve follows the middle of the arch at one height and stops 2 mm before each end. The
    // arch must be longer than 4 mm, or there would be no interval to divide.
    void makePanoramicCurve()
    {
        auto curve = std::make_shared<vantorel::PanoramicCurve>();
        curve->Id = m_ids.next();
        curve->Displayable = displayable("Panoramic curve", 0x3399ff);
        const double begin = 2.0;
        const double end = m_arch.getLength() - 2.0;
        // Counts intervals, not points, and rounds up so that the spacing never exceeds 2 mm: a
        // span of 101 mm gives 51 intervals of about 1.98 mm and therefore 52 points.
        const int points = static_cast<int>(std::ceil((end - begin) / 2.0));
        for (int index = 0; index <= points; ++index)
            curve->Points.push_back(m_arch.place(begin + (end - begin) * index / points, 0.0, kCurveHeight));
        // Nine control points at equal eighths of the same span, whatever its length; the first
        // and the last coincide with the ends of the dense curve.
        for (int index = 0; index <= 8; ++index)
            curve->ControlPoints.push_back(m_arch.place(begin + (end - begin) * index / 8, 0.0, kCurveHeight));
        m_content.panoramicCurve = curve;
    }

    void makeAnatomy()
    {
        const double length = m_arch.getLength();
        auto bone = std::make_shared<vantorel::Bone>();
        bone->Id = m_ids.next();
        bone->Displayable = displayable("Mandible", 0xf2e6c8);
        bone->MeshSourceType = vantorel::MeshSourceType::Images;
        // The outline is given in (u, z) and carried along the arch. On an arch of 120 mm the bone
        // would run from 0.5 to 119.5 and the soft tissue below from 0 to 120.
        bone->Mesh = addMesh(bone->Id, sweepAlongArch(m_arch, m_phantom.getBone().outline(64), Phantom::kBoneEndInset,
                                                      length - Phantom::kBoneEndInset, kSweepStep));
        m_content.bone = bone;

        auto softTissue = std::make_shared<vantorel::SoftTissue>();
        softTissue->Id = m_ids.next();
        softTissue->Displayable = displayable("Soft tissue", 0xe8a0a0, 0.5);
        softTissue->MeshSourceType = vantorel::MeshSourceType::Images;
        softTissue->Mesh = addMesh(
            softTissue->Id, sweepAlongArch(m_arch, m_phantom.getSoftTissue().outline(64), 0.0, length, kSweepStep));
        m_content.softTissue = softTissue;

        for (const Tooth& tooth : m_phantom.getTeeth()) {
            auto realTooth = std::make_shared<vantorel::RealTooth>();
            realTooth->Id = m_ids.next();
            realTooth->Displayable = displayable("Tooth " + std::to_string(tooth.number), 0xfffff0);
            realTooth->MeshSourceType = vantorel::MeshSourceType::Images;
            // The profile already holds heights in the model, so the tooth is placed at height 0
            // and not at the crest. In this code revolve gets false for profiles that start and
            // end on the axis, and true for the ring-shaped sleeves, whose profiles never touch
            // it.
            realTooth->Mesh = addMesh(realTooth->Id,
                                      revolve(tooth.profile(), false, kRoundSegments, m_arch.place(tooth.s, 0.0, 0.0)));
            m_content.teeth.push_back(realTooth);
        }

        // The canal's cross-section as a counter-clockwise 16-gon around (0, 24). Index 4 gives
        // (0, 25.4), the top of the canal. The loop stops before 16, which would repeat the first
        // point.
        Outline canal;
        for (int index = 0; index < 16; ++index) {
            const double angle = 2.0 * kSampleContentPi * index / 16;
            canal.push_back({Phantom::kNerveRadius * std::cos(angle),
                             Phantom::kNerveHeight + Phantom::kNerveRadius * std::sin(angle)});
        }
        const char* const names[] = {"Nerve right", "Nerve left"};
        // The canals are expected right side first, as the names and the nerve distance
        // measurement rely on that order. The remainder keeps the index inside the two names.
        for (std::size_t side = 0; side < m_phantom.getNerveCanals().size(); ++side) {
            const NerveCanal& path = m_phantom.getNerveCanals()[side];
            auto nerve = std::make_shared<vantorel::Nerve>();
            nerve->Id = m_ids.next();
            nerve->Displayable = displayable(names[side % 2], 0xffd700);
            nerve->Radius = Phantom::kNerveRadius;
            // Rounded up as for the panoramic curve: a canal of 34.4 mm gets 35 intervals of about
            // 0.98 mm and 36 points. sEnd must be greater than sBegin.
            const int stations = static_cast<int>(std::ceil((path.sEnd - path.sBegin) / kSweepStep));
            for (int index = 0; index <= stations; ++index) {
                const double s = path.sBegin + (path.sEnd - path.sBegin) * index / stations;
                nerve->Points.push_back(m_arch.place(s, 0.0, Phantom::kNerveHeight));
            }
            // Five control points at the quarters of the canal, both ends included.
            for (int index = 0; index <= 4; ++index) {
                const double s = path.sBegin + (path.sEnd - path.sBegin) * index / 4;
                nerve->ControlPoints.push_back(m_arch.place(s, 0.0, Phantom::kNerveHeight));
            }
            nerve->Mesh = addMesh(nerve->Id, sweepAlongArch(m_arch, canal, path.sBegin, path.sEnd, kSweepStep));
            m_content.nerves.push_back(nerve);
        }
    }

    // Builds an implant and its parts in one common frame with the origin on the crest (z = 40)
    // and local +z pointing down. Positive local z therefore goes into the bone and negative z
    // rises above it: the crown's tip at -9.3 lies at 49.3, and the sleeve from -10 to -15 spans
    // 50 to 55. Because the parts share this transform, they stay aligned when the site moves.
    void makeImplant(const ImplantSite& site)
    {
        const std::string tooth = std::to_string(site.number);
        const double radius = site.diameter / 2.0;
        const Point platform = m_arch.place(site.s, 0.0, Phantom::kCrestHeight);
        const Vector down(0.0, 0.0, -1.0);
        const vek::Matrix<double> frame = screwFrame(platform, down, m_arch.tangentAt(site.s));
        // The last digit of the tooth number counts from the midline, and 6 and above are molars:
        // 36 % 10 = 6 gives a crown radius of 4.5, 35 % 10 = 5 gives 3.5.
        const bool molar = site.number % 10 >= 6;
        const double crownRadius = molar ? 4.5 : 3.5;

        PlannedImplant planned;
        planned.toothNumber = site.number;

        auto implant = std::make_shared<vantorel::Implant>();
        implant->Id = m_ids.next();
        implant->Displayable = displayable("Implant " + tooth, 0xb0b0b8);
        implant->Transform = frame;
        // Length of the narrowing tip, used by both the mesh and the screw model. A 4.0 x 10.0
        // implant keeps radius 2.0 down to 8.5 and shrinks to 1.2 at 10.0. The site's length must
        // be greater than this.
        const double taper = 1.5;
        implant->Mesh = addMesh(implant->Id, revolve({{0.0, 0.0},
                                                      {radius, 0.0},
                                                      {radius, site.length - taper},
                                                      {0.6 * radius, site.length},
                                                      {0.0, site.length}},
                                                     false, kRoundSegments));
        auto& library = implant->ImplantLibraryModel;
        library.Id = m_ids.next();
        library.ManufacturerId = manufacturerId();
        library.Manufacturer = kManufacturer;
        library.ProductLine = "Demo Tapered";
        // Diameter and length in tenths of a millimetre: 4.0 x 10.0 becomes DT-40100. The casts
        // cut off anything finer, so 4.25 would give 42.
        library.ProductNumber = "DT-" + std::to_string(static_cast<int>(site.diameter * 10)) +
                                std::to_string(static_cast<int>(site.length * 10));
        library.CatalogLength = site.length;
        auto& screw = implant->ScrewParametricModel;
        screw.ApicalDiameter = 0.6 * site.diameter;
        screw.OcclusalDiameter = site.diameter;
        screw.TotalLength = site.length;
        vantorel::ScrewParametricModel::Part body;
        body.ApicalDiameter = site.diameter;
        body.OcclusalDiameter = site.diameter;
        body.Length = site.length - taper;
        vantorel::ScrewParametricModel::Part apex;
        apex.ApicalDiameter = 0.6 * site.diameter;
        apex.OcclusalDiameter = site.diameter;
        apex.Length = taper;
        // Ordered from the platform to the tip. The lengths add up to TotalLength, and the
        // diameters repeat those of the mesh profile, so a change of shape has to be made in both.
        screw.Parts = {body, apex};
        implant->ToothIndex = site.number;

        auto abutment = std::make_shared<vantorel::Abutment>();
        abutment->Id = m_ids.next();
        abutment->Displayable = displayable("Abutment " + tooth, 0xc8c8d0);
        abutment->Transform = frame;
        abutment->Mesh =
            addMesh(abutment->Id, revolve({{0.0, 0.0}, {0.85 * radius, 0.0}, {radius, -1.0}, {1.6, -6.0}, {0.0, -6.0}},
                                          false, kRoundSegments));
        abutment->AbutmentLibraryModel.Id = m_ids.next();
        abutment->AbutmentLibraryModel.ManufacturerId = manufacturerId();
        abutment->AbutmentLibraryModel.Manufacturer = kManufacturer;
        abutment->AbutmentLibraryModel.ProductLine = "Demo Straight Abutment";
        abutment->AbutmentLibraryModel.ProductNumber = "DA-" + std::to_string(static_cast<int>(site.diameter * 10));
        // The implant refers to its abutment by id, so the abutment's id must exist by now.
        implant->AbutmentId = abutment->Id;

        auto space = std::make_shared<vantorel::RestorativeSpace>();
        space->Id = m_ids.next();
        space->Displayable = displayable("Restorative space " + tooth, 0x80c0ff, 0.35);
        space->Transform = frame;
        space->BeginPoint = Point(0.0, 0.0, -1.5);
        space->EndPoint = Point(0.0, 0.0, -9.0);
        space->BeginDiameter = 5.0;
        // Diameters and Length describe the same cone as the mesh below: radius 2.5 at -1.5,
        // crownRadius at -9.0, and 9.0 - 1.5 = 7.5 between them.
        space->EndDiameter = 2.0 * crownRadius;
        space->Length = 7.5;
        space->Mesh = addMesh(
            space->Id, revolve({{0.0, -1.5}, {2.5, -1.5}, {crownRadius, -9.0}, {0.0, -9.0}}, false, kRoundSegments));
        implant->RestorativeSpaceId = space->Id;

        auto tube = std::make_shared<vantorel::Tube>();
        tube->Id = m_ids.next();
        tube->Type = vantorel::Tube::TubeType::Regular;
        tube->Displayable = displayable("Sleeve " + tooth, 0xa0a0a8);
        tube->Transform = frame;
        // A ring with inner radius 2.6, outer radius 3.2 and height 5. These are the halves of
        // InnerDiameter 5.2 and OuterDiameter 6.4 and the Length 5.0 set below. Its lower end at
        // -10 lies at model height 50, the underside of the guide's roof.
        tube->Mesh =
            addMesh(tube->Id, revolve({{2.6, -15.0}, {3.2, -15.0}, {3.2, -10.0}, {2.6, -10.0}}, true, kRoundSegments));
        tube->ScrewId = implant->Id;
        tube->GuideTypeId = guideTypeId();
        tube->ImplantCylinderParameters.CenterTop = platform;
        // The implant's tip: with a length of 10 it lies at height 40 - 10 = 30.
        tube->ImplantCylinderParameters.CenterBottom = platform + site.length * down;
        tube->ImplantCylinderParameters.Radius = radius;
        // The keyword class is needed because Tube also has a member named RegularSolution, which
        // hides the type of the same name.
        class vantorel::Tube::RegularSolution solution;
        solution.Id = m_ids.next();
        solution.DrillDiameter = site.diameter - 0.6;
        solution.MetalTubeParameters.Length = 5.0;
        solution.MetalTubeParameters.OuterDiameter = 6.4;
        solution.MetalTubeParameters.InnerDiameter = 5.2;
        solution.Component.Id = m_ids.next();
        solution.Component.Name = "Sleeve 5.2 (fictional)";
        solution.Component.ShortDescription = "Guide sleeve";
        solution.Component.Type = "Sleeve";
        tube->RegularSolution = solution;

        auto crown = std::make_shared<vantorel::VirtualTooth>();
        crown->Id = m_ids.next();
        crown->Displayable = displayable("Virtual tooth " + tooth, 0xf5f5dc);
        crown->Transform = frame;
        crown->Index = site.number;
        // Arc length from the start of the arch, not the distance from the midline.
        crown->OffsetAlongCurve = site.s;
        crown->Mesh = addMesh(crown->Id, revolve({{0.0, -1.5},
                                                  {0.6 * crownRadius, -1.5},
                                                  {crownRadius, -4.5},
                                                  {0.85 * crownRadius, -8.0},
                                                  {0.55 * crownRadius, -9.0},
                                                  {0.0, -9.3}},
                                                 false, kRoundSegments));

        planned.implant = implant;
        planned.abutment = abutment;
        planned.restorativeSpace = space;
        planned.tube = tube;
        planned.virtualTooth = crown;
        // Keeps the order of the phantom's sites, so the same index finds a site and its implant;
        // makeMeasurements depends on this.
        m_content.implants.push_back(planned);
    }

    void makeFixation()
    {
        // Through the guide's buccal flange at the midline, 20° downwards into the chin.
        const double s = m_arch.getMidline();
        const double tilt = 20.0 * kSampleContentPi / 180.0;
        const double length = 14.0;
        const Point head = m_arch.place(s, 12.0, 38.5);
        // Cosine and sine make this a unit vector as long as the normal is a horizontal unit
        // vector, which lets length * apical below be a distance in millimetres. With the normal
        // pointing towards growing u, the tip ends at u = 12 - 14 * 0.940 = -1.16 and z = 38.5 -
        // 14 * 0.342 = 33.7.
        const Vector apical = -std::cos(tilt) * m_arch.normalAt(s) + Vector(0.0, 0.0, -std::sin(tilt));
        const vek::Matrix<double> frame = screwFrame(head, apical, m_arch.tangentAt(s));

        auto fixation = std::make_shared<vantorel::Fixation>();
        fixation->Id = m_ids.next();
        fixation->Displayable = displayable("Fixation screw", 0x9090a0);
        fixation->Transform = frame;
        // A head of radius 1.4 and 1 mm height, then a shaft of radius 0.75 that narrows to 0.3
        // over the last millimetre. The screw model's diameters 1.5 and 0.6 are twice the shaft
        // and tip radii.
        fixation->Mesh = addMesh(
            fixation->Id,
            revolve(
                {{0.0, 0.0}, {1.4, 0.0}, {1.4, 1.0}, {0.75, 1.2}, {0.75, length - 1.0}, {0.3, length}, {0.0, length}},
                false, 16));
        fixation->ImplantLibraryModel.Id = m_ids.next();
        fixation->ImplantLibraryModel.ManufacturerId = manufacturerId();
        fixation->ImplantLibraryModel.Manufacturer = kManufacturer;
        fixation->ImplantLibraryModel.ProductLine = "Demo Fixation Pin";
        // Written by hand in the tenths used for the implants, 15 for the diameter 1.5 and 140 for
        // the length 14.0, so it does not follow a change of length.
        fixation->ImplantLibraryModel.ProductNumber = "FP-15140";
        fixation->ImplantLibraryModel.CatalogLength = length;
        fixation->ScrewParametricModel.ApicalDiameter = 0.6;
        fixation->ScrewParametricModel.OcclusalDiameter = 1.5;
        fixation->ScrewParametricModel.TotalLength = length;
        // One tapered part over the whole pin: the safety zones are built from the parts.
        vantorel::ScrewParametricModel::Part pin;
        pin.ApicalDiameter = 0.6;
        pin.OcclusalDiameter = 1.5;
        pin.Length = length;
        fixation->ScrewParametricModel.Parts = {pin};

        auto space = std::make_shared<vantorel::RestorativeSpace>();
        space->Id = m_ids.next();
        space->Displayable = displayable("Fixation head space", 0x80c0ff, 0.35);
        space->Transform = frame;
        // Negative local z points out of the bone, so this space stands 2 mm outward from the
        // pin's head.
        space->EndPoint = Point(0.0, 0.0, -2.0);
        space->BeginDiameter = 3.0;
        space->EndDiameter = 3.0;
        space->Length = 2.0;
        space->Mesh = addMesh(space->Id, revolve({{0.0, 0.0}, {1.5, 0.0}, {1.5, -2.0}, {0.0, -2.0}}, false, 16));
        fixation->RestorativeSpaceId = space->Id;

        auto tube = std::make_shared<vantorel::Tube>();
        tube->Id = m_ids.next();
        tube->Type = vantorel::Tube::TubeType::Fixation;
        tube->Displayable = displayable("Fixation sleeve", 0xa0a0a8);
        tube->Transform = frame;
        // The sleeve starts where the pin's head ends, at local z = 1. Its inner radius 0.9 leaves
        // 0.15 around the shaft and is smaller than the head's 1.4, so the head rests on its rim.
        // From u = 11.1 to 7.3 it passes through the guide's flange, which lies between 9.5 and
        // 7.5.
        tube->Mesh = addMesh(tube->Id, revolve({{0.9, 1.0}, {1.5, 1.0}, {1.5, 5.0}, {0.9, 5.0}}, true, 16));
        tube->ScrewId = fixation->Id;
        tube->GuideTypeId = guideTypeId();
        tube->ImplantCylinderParameters.CenterTop = head;
        tube->ImplantCylinderParameters.CenterBottom = head + length * apical;
        tube->ImplantCylinderParameters.Radius = 0.75;

        m_content.fixation = fixation;
        m_content.fixationSpace = space;
        m_content.fixationTube = tube;
    }

    // Reads the soft tissue, the implants and the fixation tube from m_content and dereferences
    // them unchecked, so the steps that make them must have run.
    void makeGuide()
    {
        auto guide = std::make_shared<vantorel::VantorelGuide>();
        guide->Id = m_ids.next();
        guide->Displayable = displayable("Surgical guide", 0x66cccc, 0.6);
        guide->ReportLabel = "SAMPLE-GUIDE-1";
        // A shell resting on the mucosa and the teeth: roof over the crowns, flanges down both sides.
        const Outline shell = {{-9.5, 36.0}, {-7.5, 36.0}, {-7.5, 50.0}, {7.5, 50.0},
                               {7.5, 36.0},  {9.5, 36.0},  {9.5, 52.0},  {-9.5, 52.0}};
        // The guide covers 46 mm to each side of the midline, 92 mm in all, so the arch has to
        // reach at least that far both ways.
        const double middle = m_arch.getMidline();
        guide->Mesh = addMesh(guide->Id, sweepAlongArch(m_arch, shell, middle - 46.0, middle + 46.0, kSweepStep));
        for (const PlannedImplant& planned : m_content.implants) {
            guide->TubeIds.push_back(planned.tube->Id);
            guide->BuildParameters.ImplantIds.push_back(planned.implant->Id);
        }
        // The fixation sleeve comes last in the list and has no entry in ImplantIds.
        guide->TubeIds.push_back(m_content.fixationTube->Id);
        const vantorel::ObjectReference support(m_content.softTissue->Id, vantorel::SoftTissue::GetInternalName());
        guide->BuildParameters.SupportType = vantorel::SupportType::Mucosa;
        guide->BuildParameters.SupportingObject = support;
        guide->BuildParameters.GuideFamilyId = m_ids.next();
        guide->BuildParameters.PolymerTubeThickness = 1.0;
        // Equals the wall of the shell outline: 9.5 - 7.5 at the flanges and 52 - 50 at the roof.
        guide->BuildParameters.GuideThickness = 2.0;
        guide->OrderInformation.ViewableSupportingObject = support;
        guide->OrderInformation.ToothExtractionCount = 0;
        guide->OrderInformation.Signer.ProductType = vantorel::ProductType::EditionHotel;
        guide->OrderInformation.Signer.ApplicationName = "make-sample-planning";
        m_content.guide = guide;
    }

    void makeVirtualTeeth()
    {
        auto group = std::make_shared<vantorel::VirtualTeethGroup>();
        group->Id = m_ids.next();
        group->Displayable = displayable("Virtual teeth", 0xf5f5dc);
        group->CurveId = m_ids.next();
        for (const PlannedImplant& planned : m_content.implants)
            group->TeethIds.push_back(planned.virtualTooth->Id);
        m_content.virtualTeeth = group;
    }

    // Picks sites and implants by position: index 1 has to be tooth 36 and index 2 tooth 46. With
    // fewer entries at() throws std::out_of_range, while a changed order would silently measure at
    // another tooth.
    void makeMeasurements()
    {
        const ImplantSite& site36 = m_phantom.getImplantSites().at(1);
        // Half the bone's width at this height, so the two points at -halfWidth and +halfWidth lie
        // on its surface. A height outside the bone would give 0 and let both points coincide.
        const double halfWidth = m_phantom.getBone().halfWidthAt(kMeasurementHeight);
        auto width = std::make_shared<vantorel::DistanceMeasurement2d>();
        width->Id = m_ids.next();
        width->Displayable = displayable("Bone width 36", 0x00c060);
        width->SliceSetType = vantorel::SliceSetType::Axial;
        width->Points[0].Position = m_arch.place(site36.s, -halfWidth, kMeasurementHeight);
        width->Points[0].SlicePosition = kMeasurementHeight;
        width->Points[1].Position = m_arch.place(site36.s, halfWidth, kMeasurementHeight);
        width->Points[1].SlicePosition = kMeasurementHeight;
        m_content.boneWidth = width;

        const PlannedImplant& implant46 = m_content.implants.at(2);
        const ImplantSite& site46 = m_phantom.getImplantSites().at(2);
        auto distance = std::make_shared<vantorel::DistanceMeasurement3d>();
        distance->Id = m_ids.next();
        distance->Displayable = displayable("Implant 46 to nerve", 0x00c060);
        distance->Points[0].Id = m_ids.next();
        // The implant's tip, directly above the top of the canal used for the second point: same
        // arc length, same u = 0. With a length of 10 the distance is (40 - 10) - (24 + 1.4) = 4.6
        // mm.
        distance->Points[0].Position = m_arch.place(site46.s, 0.0, Phantom::kCrestHeight - site46.length);
        distance->Points[0].ObjectReference =
            vantorel::ObjectReference(implant46.implant->Id, vantorel::Implant::GetInternalName());
        distance->Points[1].Id = m_ids.next();
        distance->Points[1].Position = m_arch.place(site46.s, 0.0, Phantom::kNerveHeight + Phantom::kNerveRadius);
        // The first nerve is the right one, the side on which tooth 46 lies.
        distance->Points[1].ObjectReference =
            vantorel::ObjectReference(m_content.nerves.at(0)->Id, vantorel::Nerve::GetInternalName());
        m_content.nerveDistance = distance;
    }

    // Draws the id at the first call and returns the same one afterwards, so the implants,
    // abutments and the fixation pin share a manufacturer. The moment of that first call is part
    // of the id order.
    const vantorel::Uuid& manufacturerId()
    {
        if (!m_manufacturerId.IsValid())
            m_manufacturerId = m_ids.next();
        return m_manufacturerId;
    }

    // Works like manufacturerId and gives the implants' sleeves and the fixation sleeve one common
    // guide type.
    const vantorel::Uuid& guideTypeId()
    {
        if (!m_guideTypeId.IsValid())
            m_guideTypeId = m_ids.next();
        return m_guideTypeId;
    }

    // Both references point into the caller's phantom, which must outlive the Maker.
    const Phantom& m_phantom;
    const Arch& m_arch;
    IdSource m_ids;
    // Apart, so that both sizes give the planning's objects the same ids.
    IdSource m_sliceIds;
    vantorel::Uuid m_manufacturerId;
    vantorel::Uuid m_guideTypeId;
    SampleContent m_content;
};

} // namespace

SampleContent makeSampleContent(const Phantom& phantom, SampleSize size)
{
    // A new Maker for each call restarts both id sequences from the seed.
    return Maker(phantom, size).make();
}

} // namespace SamplePlanning
