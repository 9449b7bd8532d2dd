#pragma once

#include "ProjectSchema/ArchiveFwd.h"
#include "ProjectSchema/Displayable.h"
#include "ProjectSchema/Mesh.h"
#include "ProjectSchema/Uuid.h"
#include "ProjectSchemaExport.h"
#include "vek/math3d/Matrix.h"
#include "vek/math3d/Point.h"

#include <string>
#include <vector>

namespace vantorel {

// A nerve canal: a tube mesh around a path. Points and control points are independent of each other.
class PROJECTSCHEMA_EXPORT Nerve
{
public:
    static const std::string& GetInternalName();

    Uuid Id;
    vantorel::Displayable Displayable;
    vek::Matrix<double> Transform;
    vantorel::Mesh Mesh;
    double Radius = 0.0;
    std::vector<vek::Point<double, 3>> ControlPoints;
    std::vector<vek::Point<double, 3>> Points;
};

namespace io {
PROJECTSCHEMA_EXPORT void Process(Serializer& io_archive, const Nerve& i_value);
PROJECTSCHEMA_EXPORT void Process(Deserializer& io_archive, Nerve& o_value);
} // namespace io

} // namespace vantorel
