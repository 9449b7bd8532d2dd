/*
 * Declares the record of one virtual tooth and the pair of overloads that store it. The fields are
 * public, and nothing here ties one to another.
 */
#pragma once

#include "ProjectSchema/ArchiveFwd.h"
#include "ProjectSchema/Displayable.h"
#include "ProjectSchema/Mesh.h"
#include "ProjectSchema/Uuid.h"
#include "ProjectSchemaExport.h"
#include "vek/math3d/Matrix.h"

#include <string>

namespace vantorel {

// A tooth model placed along its group's curve.
class PROJECTSCHEMA_EXPORT VirtualTooth
{
public:
    static const std::string& GetInternalName();

    // Empty, and therefore invalid, until an id is assigned.
    Uuid Id;
    // The type is qualified because the member has the same name and would otherwise hide it.
    vantorel::Displayable Displayable;
    vek::Matrix<double> Transform;
    vantorel::Mesh Mesh;
    bool BackfaceVisible = false;
    // -1 for none.
    int Index = -1;
    double OffsetAlongCurve = 0.0;
    double DistanceToCurve = 0.0;
};

namespace io {
PROJECTSCHEMA_EXPORT void Process(Serializer& io_archive, const VirtualTooth& i_value);
PROJECTSCHEMA_EXPORT void Process(Deserializer& io_archive, VirtualTooth& o_value);
} // namespace io

} // namespace vantorel
