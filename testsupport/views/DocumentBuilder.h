#pragma once

#include "vek/math3d/Matrix.h"
#include "vek/math3d/Point.h"

#include <QColor>
#include <QString>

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
class FixationScrew;
class Implant;
class Nerve;
class Object;
class PanoramicCurve;
class RestorativeSpace;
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
    ImplantFamily implantFamily(const QString& name, const vek::Point<double, 3>& platformPoint);
    // A fixation screw of radius 0.75 and length 8 pointing down from the platform point, with a restorative
    // space.
    FixationFamily fixationFamily(const QString& name, const vek::Point<double, 3>& platformPoint);
    std::shared_ptr<Model::Dom::PanoramicCurve> panoramicCurve(const QString& name,
                                                               const std::vector<vek::Point<double, 3>>& points);

    // Later objects get this colour (red until set).
    void setColor(const QColor& color) { m_color = color; }

    // Adds to the document's index; false when an object was refused.
    static bool add(Model::Document& document, const std::vector<std::shared_ptr<Model::Dom::Object>>& objects);

private:
    template <class Dom, class Schema>
    std::shared_ptr<Dom> make(const QString& name, const std::vector<std::shared_ptr<vek::FaceVertexMesh>>& meshes,
                              const vek::Matrix<double>& transform);

    unsigned m_nextId = 1;
    QColor m_color = Qt::red;
};

} // namespace TestViews
