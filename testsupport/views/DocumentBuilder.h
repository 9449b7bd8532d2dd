#pragma once

#include "vek/math3d/Matrix.h"
#include "vek/math3d/Point.h"

#include "ProjectSchema/JawType.h"
#include "ProjectSchema/SliceSetType.h"

#include <QColor>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace vek {
class FaceVertexMesh;
}

namespace Model {
class Document;
namespace Dom {
class Abutment;
class Bone;
class DistanceMeasurement2D;
class DistanceMeasurement3D;
class FixationScrew;
class Implant;
class Nerve;
class Object;
class PanoramicCurve;
class Planning;
class RestorativeSpace;
class Scan;
class SoftTissue;
class Surface;
} // namespace Dom
} // namespace Model

// Model stand-in objects for the view tests, made over schema objects with ids and names and given generated
// meshes (the shared test meshes), placed by their stored transforms. Objects are not added anywhere: add puts
// them into a document's index, from which the object index follows.
namespace TestViews {

// Closed meshes in the object's own coordinates.
std::shared_ptr<vek::FaceVertexMesh> cubeMesh(double side);                     // [-side/2, side/2]^3
std::shared_ptr<vek::FaceVertexMesh> cylinderMesh(double radius, double height, // axis z, from 0 to height
                                                  int segments = 32);
std::shared_ptr<vek::FaceVertexMesh> tubeMesh(double innerRadius, double outerRadius, double height, int segments = 32);
// Open: the sheet of columns × rows cells of spacing in the plane z = 0, from the origin.
std::shared_ptr<vek::FaceVertexMesh> sheetMesh(int columns, int rows, double spacing = 1.0);

struct ImplantFamily
{
    std::shared_ptr<Model::Dom::Implant> implant;
    std::shared_ptr<Model::Dom::Abutment> abutment;
    std::shared_ptr<Model::Dom::RestorativeSpace> restorativeSpace;
};

struct FixationFamily
{
    std::shared_ptr<Model::Dom::FixationScrew> fixationScrew;
    std::shared_ptr<Model::Dom::RestorativeSpace> restorativeSpace;
};

class DocumentBuilder
{
public:
    DocumentBuilder();

    std::shared_ptr<Model::Dom::Bone> cube(const QString& name, double side,
                                           const vek::Matrix<double>& transform = vek::Matrix<double>());
    std::shared_ptr<Model::Dom::Nerve> cylinder(const QString& name, double radius, double height,
                                                const vek::Matrix<double>& transform = vek::Matrix<double>());
    std::shared_ptr<Model::Dom::SoftTissue> tube(const QString& name, double innerRadius, double outerRadius,
                                                 double height,
                                                 const vek::Matrix<double>& transform = vek::Matrix<double>());
    std::shared_ptr<Model::Dom::SoftTissue> sheet(const QString& name, int columns, int rows, double spacing,
                                                  const vek::Matrix<double>& transform = vek::Matrix<double>());
    // A bone of any meshes.
    std::shared_ptr<Model::Dom::Bone> bone(const QString& name,
                                           const std::vector<std::shared_ptr<vek::FaceVertexMesh>>& meshes,
                                           const vek::Matrix<double>& transform = vek::Matrix<double>());

    // An implant of radius 2 and length 10 whose platform point is the given point and whose axis runs down
    // (-z) from it, its abutment (radius 1.5, 4 high) above the platform and its restorative space (a cube of
    // side 6 on top of the abutment), linked both ways.
    // A specified implant names a library product.
    ImplantFamily implantFamily(const QString& name, const vek::Point<double, 3>& platformPoint,
                                bool specified = false);
    // A fixation screw of radius 0.75 (occlusal diameter 1.5) and length 8 pointing down from the platform point,
    // with a restorative space.
    FixationFamily fixationFamily(const QString& name, const vek::Point<double, 3>& platformPoint);
    std::shared_ptr<Model::Dom::PanoramicCurve> panoramicCurve(const QString& name,
                                                               const std::vector<vek::Point<double, 3>>& points);

    // The scan of the generated block (TestSupport::GradientSphereBlock), handed over as its slice bitmaps at the
    // table positions firstTablePosition, + 0.5, ...: its volume holds the block's values, its physical origin lies
    // at z = firstTablePosition - 0.25.
    std::shared_ptr<Model::Dom::Scan> scan(double firstTablePosition);
    std::shared_ptr<Model::Dom::Planning> planning(vantorel::JawType jawType);
    // A measurement between the two points made on a slice at slicePosition of a view of the kind.
    std::shared_ptr<Model::Dom::DistanceMeasurement2D> measurement2D(const QString& name, vantorel::SliceSetType kind,
                                                                     const vek::Point<double, 3>& first,
                                                                     const vek::Point<double, 3>& second,
                                                                     double slicePosition, int precision = 2);

    // A measurement in space between the two points, on no surface.
    std::shared_ptr<Model::Dom::DistanceMeasurement3D> measurement3D(const QString& name,
                                                                     const vek::Point<double, 3>& first,
                                                                     const vek::Point<double, 3>& second,
                                                                     int precision = 2);

    // Later objects get this colour (red until set).
    void setColor(const QColor& color) { m_color = color; }

    // Adds to the document's index; false when an object was refused.
    static bool add(Model::Document& document, const std::vector<std::shared_ptr<Model::Dom::Object>>& objects);

    // A whole slice-view document: the scan at firstTablePosition, a planning of the jaw type, a visible panoramic
    // curve from (2, 12, 6) to (22, 12, 6), two implants with platform points (8, 12, 10) and (16, 18, 6) (one
    // specified, one not), one cross-sectional and one axial 2D measurement.
    struct SliceViewDocument
    {
        std::shared_ptr<Model::Dom::Scan> scan;
        std::shared_ptr<Model::Dom::Planning> planning;
        std::shared_ptr<Model::Dom::PanoramicCurve> curve;
        ImplantFamily upper;
        ImplantFamily lower;
        std::shared_ptr<Model::Dom::DistanceMeasurement2D> crossSectionalMeasurement;
        std::shared_ptr<Model::Dom::DistanceMeasurement2D> axialMeasurement;
    };
    SliceViewDocument sliceViewDocument(Model::Document& document, vantorel::JawType jawType,
                                        double firstTablePosition = 0.0);

    // The slice-view document completed for every pane: also a bone cube of side 8 centred at (12, 12, 6), a
    // fixation screw at (4, 18, 12) with its restorative space, a nerve of radius 1 along x from (2, 6, 3) to
    // (22, 6, 3) and a 3D measurement from (4, 4, 12) to (20, 20, 12).
    struct PanesDocument : SliceViewDocument
    {
        std::shared_ptr<Model::Dom::Bone> bone;
        FixationFamily fixation;
        std::shared_ptr<Model::Dom::Nerve> nerve;
        std::shared_ptr<Model::Dom::DistanceMeasurement3D> spaceMeasurement;
    };
    PanesDocument panesDocument(Model::Document& document, vantorel::JawType jawType, double firstTablePosition = 0.0);

private:
    template <class Dom, class Schema>
    std::shared_ptr<Dom> make(const QString& name, const std::vector<std::shared_ptr<vek::FaceVertexMesh>>& meshes,
                              const vek::Matrix<double>& transform, const std::function<void(Schema&)>& prepare = {});

    unsigned m_nextId = 1;
    QColor m_color = Qt::red;
};

} // namespace TestViews
