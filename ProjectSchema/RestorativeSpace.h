/*
 * Defines a restorative space as a plain record with public fields, filled or stored as a whole by
 * the two Process members.
 */
#pragma once

#include "ProjectSchema/ArchiveFwd.h"
#include "ProjectSchema/Displayable.h"
#include "ProjectSchema/Mesh.h"
#include "ProjectSchema/Uuid.h"
#include "ProjectSchemaExport.h"
#include "vek/math3d/Matrix.h"
#include "vek/math3d/Point.h"

#include <string>

namespace vantorel {

// The space above an implant that the restoration will take.
class PROJECTSCHEMA_EXPORT RestorativeSpace
{
public:
    static const std::string& GetInternalName();

    Uuid Id;
    vantorel::Displayable Displayable;
    vek::Matrix<double> Transform;
    vantorel::Mesh Mesh;
    vek::Point<double, 3> BeginPoint;
    vek::Point<double, 3> EndPoint;
    // The three numbers start at zero, so a fresh record has defined values; the record does not
    // tie them to the two points.
    double BeginDiameter = 0.0;
    double EndDiameter = 0.0;
    double Length = 0.0;
};

namespace io {
PROJECTSCHEMA_EXPORT void Process(Serializer& io_archive, const RestorativeSpace& i_value);
PROJECTSCHEMA_EXPORT void Process(Deserializer& io_archive, RestorativeSpace& o_value);
} // namespace io

} // namespace vantorel
