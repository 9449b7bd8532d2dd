#pragma once

#include "VekMesh3D/ILayer3Vector3f.h"
#include "vek/math3d/Point.h"
#include "vek/math3d/Vector.h"

#include "Model/MetaTypes.h"

#include <QMetaType>

#include <memory>
#include <vector>

namespace vek {
class FaceVertexMesh;

// The names under which the view libraries pass points and vectors through queued signals and variants.
using Point3d = Point<double, 3>;
using Vector3d = Vector<double, 3>;
} // namespace vek

// vek::Matrix<double> is declared with the document model's types.
Q_DECLARE_METATYPE(std::vector<std::shared_ptr<vek::FaceVertexMesh>>)
Q_DECLARE_METATYPE(std::vector<std::shared_ptr<vek::ILayer3Vector3f>>)
Q_DECLARE_METATYPE(vek::Point3d)
Q_DECLARE_METATYPE(vek::Vector3d)
