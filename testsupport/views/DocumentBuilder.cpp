/*
 * Builds model objects for view tests by filling a schema record and wrapping it in its Dom
 * object. Objects with meshes go through make, while the curve, scan, planning and measurements
 * fill their records themselves. All of them draw ids from one counter, so the order of calls
 * decides the ids, and make also reads the current colour, which therefore has to be set before
 * the object is built. The functions for single objects just return them; add and the two document
 * functions put objects into a document, the larger document being built on top of the smaller
 * one.
 */
#include "testsupport/views/DocumentBuilder.h"

#include "Model/Document.h"
#include "Model/Dom/Abutment.h"
#include "Model/Dom/Bone.h"
#include "Model/Dom/DistanceMeasurement2D.h"
#include "Model/Dom/DistanceMeasurement3D.h"
#include "Model/Dom/FixationScrew.h"
#include "Model/Dom/Implant.h"
#include "Model/Dom/Nerve.h"
#include "Model/Dom/PanoramicCurve.h"
#include "Model/Dom/Planning.h"
#include "Model/Dom/RestorativeSpace.h"
#include "Model/Dom/Scan.h"
#include "Model/Dom/SoftTissue.h"
#include "ProjectSchema/Abutment.h"
#include "ProjectSchema/Bone.h"
#include "ProjectSchema/DistanceMeasurement2d.h"
#include "ProjectSchema/DistanceMeasurement3d.h"
#include "ProjectSchema/Fixation.h"
#include "ProjectSchema/Implant.h"
#include "ProjectSchema/Nerve.h"
#include "ProjectSchema/PanoramicCurve.h"
#include "ProjectSchema/Planning.h"
#include "ProjectSchema/RestorativeSpace.h"
#include "ProjectSchema/Scan.h"
#include "ProjectSchema/SoftTissue.h"
#include "VekMesh3D/FaceVertexMesh.h"
#include "testsupport/StoredPlanning.h"
#include "testsupport/TestMeshes.h"
#include "testsupport/views/TestVolumes.h"

#include <cmath>

namespace TestViews {

namespace {

const double kPi = std::acos(-1.0);

// The platform at the point, the screw's local +z (apical) pointing down.
vek::Matrix<double> screwPlacement(const vek::Point<double, 3>& platformPoint)
{
    // The rotation acts first and the translation second, so the local origin lands on the
    // platform point. Half a turn about x flips y and z: with a platform at z = 10, the local
    // point (0, 0, 10) ends up at z = 0.
    return vek::Matrix<double>::Translate(platformPoint[0], platformPoint[1], platformPoint[2]) *
           vek::Matrix<double>::Rotate(vek::Vector<double, 3>(1, 0, 0), kPi);
}

} // namespace

std::shared_ptr<vek::FaceVertexMesh> cubeMesh(double side)
{
    // boxMesh takes half extents, so a side of 8 is passed as 4 for each axis.
    return TestSupport::boxMesh({side / 2, side / 2, side / 2});
}

std::shared_ptr<vek::FaceVertexMesh> cylinderMesh(double radius, double height, int segments)
{
    // The outline, given as radius and height, starts and ends on the axis, so the revolved
    // surface includes both end discs. The base lies at z = 0, not at the middle of the height;
    // the placements below count on that.
    return TestSupport::revolve({{0.0, 0.0}, {radius, 0.0}, {radius, height}, {0.0, height}}, false, segments);
}

std::shared_ptr<vek::FaceVertexMesh> tubeMesh(double innerRadius, double outerRadius, double height, int segments)
{
    // This outline stays off the axis, so unlike the cylinder's it has to be closed: the side from
    // the last corner back to the first forms the inner wall.
    return TestSupport::revolve({{innerRadius, 0.0}, {outerRadius, 0.0}, {outerRadius, height}, {innerRadius, height}},
                                true, segments);
}

std::shared_ptr<vek::FaceVertexMesh> sheetMesh(int columns, int rows, double spacing)
{
    return TestSupport::gridSheet(columns, rows, spacing);
}

DocumentBuilder::DocumentBuilder() = default;

// Common path for objects that carry meshes. Dom is the model class and Schema the record it is
// constructed from; the record must have Id, Displayable and Transform.
template <class Dom, class Schema>
std::shared_ptr<Dom>
DocumentBuilder::make(const QString& name, const std::vector<std::shared_ptr<vek::FaceVertexMesh>>& meshes,
                      const vek::Matrix<double>& transform, const std::function<void(Schema&)>& prepare)
{
    auto data = std::make_shared<Schema>();
    // Each object uses up one id, so inserting a call in a test shifts the ids of all objects
    // built after it.
    data->Id = TestSupport::idNumber(m_nextId++);
    data->Displayable.Name = name.toStdString();
    data->Displayable.Color =
        vantorel::Color(static_cast<unsigned char>(m_color.red()), static_cast<unsigned char>(m_color.green()),
                        static_cast<unsigned char>(m_color.blue()));
    data->Transform = transform;
    // Runs after the common fields are set, so it may override them, and before the Dom object is
    // constructed, so that the constructor already sees the changes. An empty function is skipped.
    if (prepare)
        prepare(*data);
    auto object = std::make_shared<Dom>(data);
    object->setMeshes(meshes, false, {}, false);
    return object;
}

std::shared_ptr<Model::Dom::Bone> DocumentBuilder::cube(const QString& name, double side,
                                                        const vek::Matrix<double>& transform)
{
    return make<Model::Dom::Bone, vantorel::Bone>(name, {cubeMesh(side)}, transform);
}

std::shared_ptr<Model::Dom::Nerve> DocumentBuilder::cylinder(const QString& name, double radius, double height,
                                                             const vek::Matrix<double>& transform)
{
    return make<Model::Dom::Nerve, vantorel::Nerve>(name, {cylinderMesh(radius, height)}, transform);
}

std::shared_ptr<Model::Dom::SoftTissue> DocumentBuilder::tube(const QString& name, double innerRadius,
                                                              double outerRadius, double height,
                                                              const vek::Matrix<double>& transform)
{
    return make<Model::Dom::SoftTissue, vantorel::SoftTissue>(name, {tubeMesh(innerRadius, outerRadius, height)},
                                                              transform);
}

std::shared_ptr<Model::Dom::SoftTissue> DocumentBuilder::sheet(const QString& name, int columns, int rows,
                                                               double spacing, const vek::Matrix<double>& transform)
{
    return make<Model::Dom::SoftTissue, vantorel::SoftTissue>(name, {sheetMesh(columns, rows, spacing)}, transform);
}

// Takes the meshes as they are, for shapes or numbers of meshes that cube does not offer.
std::shared_ptr<Model::Dom::Bone> DocumentBuilder::bone(const QString& name,
                                                        const std::vector<std::shared_ptr<vek::FaceVertexMesh>>& meshes,
                                                        const vek::Matrix<double>& transform)
{
    return make<Model::Dom::Bone, vantorel::Bone>(name, meshes, transform);
}

// Returns the three objects already linked to each other but not yet in a document. They take
// three ids in a row, the implant first.
ImplantFamily DocumentBuilder::implantFamily(const QString& name, const vek::Point<double, 3>& platformPoint,
                                             bool specified)
{
    const vek::Matrix<double> placement = screwPlacement(platformPoint);
    ImplantFamily family;
    // Reads the counter without advancing it, before make does: if the implant gets id 5, its
    // product gets 1005. The offset keeps products apart from objects while the counter stays
    // below 1000.
    const vantorel::Uuid product = TestSupport::idNumber(1000 + m_nextId);
    family.implant = make<Model::Dom::Implant, vantorel::Implant>(name, {cylinderMesh(2.0, 10.0)}, placement,
                                                                  [&](vantorel::Implant& data) {
                                                                      // Without this the library model's id keeps the
                                                                      // schema's default, which is how a test gets an
                                                                      // implant with no product chosen.
                                                                      if (specified)
                                                                          data.ImplantLibraryModel.Id = product;
                                                                  });
    // Coronal is local -z: the abutment and the restorative space lie on the other side of the platform.
    family.abutment = make<Model::Dom::Abutment, vantorel::Abutment>(
        name + " abutment", {cylinderMesh(1.5, 4.0)}, placement * vek::Matrix<double>::Translate(0, 0, -4.0));
    // The abutment fills local z from -4 to 0. A cube of side 6 centred at -7 reaches from -10 to
    // -4, so it begins where the abutment ends.
    family.restorativeSpace = make<Model::Dom::RestorativeSpace, vantorel::RestorativeSpace>(
        name + " restorative space", {cubeMesh(6.0)}, placement * vek::Matrix<double>::Translate(0, 0, -7.0));
    // Both links point at the implant, so it has to be built before them.
    family.abutment->setImplant(family.implant);
    family.restorativeSpace->setScrew(family.implant);
    return family;
}

// Like implantFamily but without an abutment, so it uses two ids.
FixationFamily DocumentBuilder::fixationFamily(const QString& name, const vek::Point<double, 3>& platformPoint)
{
    const vek::Matrix<double> placement = screwPlacement(platformPoint);
    FixationFamily family;
    // The occlusal diameter of 1.5 is twice the mesh radius of 0.75; change them together.
    family.fixationScrew = make<Model::Dom::FixationScrew, vantorel::Fixation>(
        name, {cylinderMesh(0.75, 8.0)}, placement,
        [](vantorel::Fixation& data) { data.ScrewParametricModel.OcclusalDiameter = 1.5; });
    // With no abutment between them, the cube of side 3 sits directly on the platform, from local
    // z = -3 to 0.
    family.restorativeSpace = make<Model::Dom::RestorativeSpace, vantorel::RestorativeSpace>(
        name + " restorative space", {cubeMesh(3.0)}, placement * vek::Matrix<double>::Translate(0, 0, -1.5));
    family.restorativeSpace->setScrew(family.fixationScrew);
    return family;
}

// Does not go through make, as a curve gets no mesh, transform or colour here.
std::shared_ptr<Model::Dom::PanoramicCurve>
DocumentBuilder::panoramicCurve(const QString& name, const std::vector<vek::Point<double, 3>>& points)
{
    auto data = std::make_shared<vantorel::PanoramicCurve>();
    data->Id = TestSupport::idNumber(m_nextId++);
    data->Displayable.Name = name.toStdString();
    data->ControlPoints = points;
    // The control points serve as the curve's points too, with no interpolation here: two points
    // give a straight line.
    data->Points = points;
    return std::make_shared<Model::Dom::PanoramicCurve>(data);
}

// Returns null when the scan does not accept the images. The id is used up even then.
std::shared_ptr<Model::Dom::Scan> DocumentBuilder::scan(double firstTablePosition)
{
    using Block = TestSupport::GradientSphereBlock;
    auto data = std::make_shared<vantorel::Scan>();
    data->Id = TestSupport::idNumber(m_nextId++);
    data->PixelSize = vek::Size<double, 2>(Block::VoxelSize, Block::VoxelSize);
    data->ImageSize = vek::Size<int, 2>(static_cast<int>(Block::Columns), static_cast<int>(Block::Rows));
    std::vector<double> positions;
    for (unsigned long slice = 0; slice < Block::Slices; ++slice) {
        // Slices are as far apart as pixels are wide, so voxels are cubes. With a voxel size of
        // 0.5 and a first position of 3, the positions would be 3, 3.5, 4 and so on. The record
        // and setActiveImages get the same values in the same order.
        positions.push_back(firstTablePosition + slice * Block::VoxelSize);
        vantorel::SliceImage image;
        image.TablePosition = positions.back();
        data->SliceImages.push_back(image);
    }
    auto scan = std::make_shared<Model::Dom::Scan>(data);
    if (!scan->setActiveImages(Block::slices(), positions))
        return nullptr;
    return scan;
}

std::shared_ptr<Model::Dom::Planning> DocumentBuilder::planning(vantorel::JawType jawType)
{
    auto data = std::make_shared<vantorel::Planning>();
    data->Id = TestSupport::idNumber(m_nextId++);
    data->JawType = jawType;
    return std::make_shared<Model::Dom::Planning>(data);
}

std::shared_ptr<Model::Dom::DistanceMeasurement2D>
DocumentBuilder::measurement2D(const QString& name, vantorel::SliceSetType kind, const vek::Point<double, 3>& first,
                               const vek::Point<double, 3>& second, double slicePosition, int precision)
{
    auto data = std::make_shared<vantorel::DistanceMeasurement2d>();
    data->Id = TestSupport::idNumber(m_nextId++);
    data->Displayable.Name = name.toStdString();
    data->SliceSetType = kind;
    data->Precision = precision;
    data->Points[0].Position = first;
    // Both ends get the same slice position, which places the measurement in a single slice. The
    // caller must pass points that lie in that slice, as nothing here checks it.
    data->Points[0].SlicePosition = slicePosition;
    data->Points[1].Position = second;
    data->Points[1].SlicePosition = slicePosition;
    return std::make_shared<Model::Dom::DistanceMeasurement2D>(data);
}

std::shared_ptr<Model::Dom::DistanceMeasurement3D> DocumentBuilder::measurement3D(const QString& name,
                                                                                  const vek::Point<double, 3>& first,
                                                                                  const vek::Point<double, 3>& second,
                                                                                  int precision)
{
    auto data = std::make_shared<vantorel::DistanceMeasurement3d>();
    data->Id = TestSupport::idNumber(m_nextId++);
    data->Displayable.Name = name.toStdString();
    data->Precision = precision;
    // Here the end points have ids of their own, so one measurement uses three: if it gets 20, its
    // points get 21 and 22, and the next object 23.
    data->Points[0].Id = TestSupport::idNumber(m_nextId++);
    data->Points[0].Position = first;
    data->Points[1].Id = TestSupport::idNumber(m_nextId++);
    data->Points[1].Position = second;
    return std::make_shared<Model::Dom::DistanceMeasurement3D>(data);
}

// Ids follow the order of the calls: starting from n, the scan gets n, the planning n + 1, the
// curve n + 2, the upper family n + 3 to n + 5, the lower family n + 6 to n + 8 and the
// measurements n + 9 and n + 10. Reordering the calls changes them.
DocumentBuilder::SliceViewDocument
DocumentBuilder::sliceViewDocument(Model::Document& document, vantorel::JawType jawType, double firstTablePosition)
{
    SliceViewDocument built;
    built.scan = scan(firstTablePosition);
    built.planning = planning(jawType);
    document.setPlanning(built.planning);
    document.getIndex().add(built.scan);
    built.curve =
        panoramicCurve(QStringLiteral("Curve"), {vek::Point<double, 3>(2, 12, 6), vek::Point<double, 3>(22, 12, 6)});
    setColor(QColor(255, 200, 0));
    // The two implants differ in colour, position and product, so a test can tell them apart and
    // cover both the specified and the unspecified case.
    built.upper = implantFamily(QStringLiteral("Upper implant"), vek::Point<double, 3>(8, 12, 10), true);
    setColor(QColor(0, 160, 255));
    built.lower = implantFamily(QStringLiteral("Lower implant"), vek::Point<double, 3>(16, 18, 6), false);
    // The curve starts at x = 2 and runs along x, so points at x = 6 lie 4 along it, which is the
    // slice position given. The axial measurement below uses its points' z, 8, in the same way.
    built.crossSectionalMeasurement =
        measurement2D(QStringLiteral("Cross-sectional measurement"), vantorel::SliceSetType::CrossSectional,
                      vek::Point<double, 3>(6, 8, 4), vek::Point<double, 3>(6, 16, 4), 4.0);
    built.axialMeasurement = measurement2D(QStringLiteral("Axial measurement"), vantorel::SliceSetType::Axial,
                                           vek::Point<double, 3>(4, 4, 8), vek::Point<double, 3>(20, 4, 8), 8.0);
    add(document,
        {built.curve, built.upper.implant, built.upper.abutment, built.upper.restorativeSpace, built.lower.implant,
         built.lower.abutment, built.lower.restorativeSpace, built.crossSectionalMeasurement, built.axialMeasurement});
    return built;
}

DocumentBuilder::PanesDocument DocumentBuilder::panesDocument(Model::Document& document, vantorel::JawType jawType,
                                                              double firstTablePosition)
{
    PanesDocument built;
    // Fills just the inherited part of the result; the members that PanesDocument adds are set
    // below, with ids that follow those of the smaller document.
    static_cast<SliceViewDocument&>(built) = sliceViewDocument(document, jawType, firstTablePosition);
    setColor(QColor(235, 225, 200));
    built.bone = cube(QStringLiteral("Bone"), 8.0, vek::Matrix<double>::Translate(12, 12, 6));
    setColor(QColor(150, 150, 150));
    built.fixation = fixationFamily(QStringLiteral("Fixation screw"), vek::Point<double, 3>(4, 18, 12));
    setColor(QColor(255, 230, 0));
    // The quarter turn about y lays the cylinder's axis along x, and the translation then moves
    // its base to (2, 6, 3).
    built.nerve = cylinder(QStringLiteral("Nerve"), 1.0, 20.0,
                           vek::Matrix<double>::Translate(2, 6, 3) *
                               vek::Matrix<double>::Rotate(vek::Vector<double, 3>(0, 1, 0), 1.5707963267948966));
    built.spaceMeasurement = measurement3D(QStringLiteral("Space measurement"), vek::Point<double, 3>(4, 4, 12),
                                           vek::Point<double, 3>(20, 20, 12));
    add(document, {built.bone, built.fixation.fixationScrew, built.fixation.restorativeSpace, built.nerve,
                   built.spaceMeasurement});
    return built;
}

bool DocumentBuilder::add(Model::Document& document, const std::vector<std::shared_ptr<Model::Dom::Object>>& objects)
{
    bool all = true;
    // The call stands to the left of &&, so each object is added even after one has failed; the
    // other way round, the first failure would skip the rest. An empty list gives true.
    for (const std::shared_ptr<Model::Dom::Object>& object : objects)
        all = document.getIndex().add(object) && all;
    return all;
}

} // namespace TestViews
