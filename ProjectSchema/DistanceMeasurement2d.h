#pragma once

#include "ProjectSchema/ArchiveFwd.h"
#include "ProjectSchema/Displayable.h"
#include "ProjectSchema/ObjectReference.h"
#include "ProjectSchema/SliceSetType.h"
#include "ProjectSchema/Uuid.h"
#include "ProjectSchemaExport.h"
#include "VekUtility/Optional.h"
#include "vek/math3d/Point.h"

#include <array>
#include <string>

namespace vantorel {

// A distance measured between two points set on slices. It must receive the slice set type of its view
// before it can be written.
class PROJECTSCHEMA_EXPORT DistanceMeasurement2d
{
public:
    class PointOnSlice
    {
    public:
        vek::Point<double, 3> Position;
        double SlicePosition = 0.0;
    };

    static const std::string& GetInternalName();

    Uuid Id;
    vantorel::Displayable Displayable;
    std::array<PointOnSlice, 2> Points;
    vantorel::SliceSetType SliceSetType = vantorel::SliceSetType::NotSet;
    int Precision = 2;
    vek::optional<vantorel::ObjectReference> ObjectReference;
};

namespace io {
PROJECTSCHEMA_EXPORT void Process(Serializer& io_archive, const DistanceMeasurement2d& i_value);
PROJECTSCHEMA_EXPORT void Process(Deserializer& io_archive, DistanceMeasurement2d& o_value);
PROJECTSCHEMA_EXPORT void Process(Serializer& io_archive, const DistanceMeasurement2d::PointOnSlice& i_value);
PROJECTSCHEMA_EXPORT void Process(Deserializer& io_archive, DistanceMeasurement2d::PointOnSlice& o_value);
} // namespace io

} // namespace vantorel
