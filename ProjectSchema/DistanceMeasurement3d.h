/*
 * Declares a measurement record that owns its two end points by value, with archive overloads for
 * the measurement and for a single point.
 */
#pragma once

#include "ProjectSchema/ArchiveFwd.h"
#include "ProjectSchema/Displayable.h"
#include "ProjectSchema/ObjectReference.h"
#include "ProjectSchema/Uuid.h"
#include "ProjectSchemaExport.h"
#include "VekUtility/Optional.h"
#include "vek/math3d/Point.h"

#include <array>
#include <string>

namespace vantorel {

// A distance measured between two points in space, each possibly lying on an object.
class PROJECTSCHEMA_EXPORT DistanceMeasurement3d
{
public:
    // Has its own Process overloads below because points are stored as nested records.
    class PointOnObject
    {
    public:
        Uuid Id;
        vek::Point<double, 3> Position;
        // Empty when the point is not tied to an object; Position is held either way.
        vek::optional<vantorel::ObjectReference> ObjectReference;
    };

    static const std::string& GetInternalName();

    Uuid Id;
    vantorel::Displayable Displayable;
    // The array type fixes the count at two, so neither end can be absent.
    std::array<PointOnObject, 2> Points;
    int Precision = 2;
};

namespace io {
PROJECTSCHEMA_EXPORT void Process(Serializer& io_archive, const DistanceMeasurement3d& i_value);
PROJECTSCHEMA_EXPORT void Process(Deserializer& io_archive, DistanceMeasurement3d& o_value);
PROJECTSCHEMA_EXPORT void Process(Serializer& io_archive, const DistanceMeasurement3d::PointOnObject& i_value);
PROJECTSCHEMA_EXPORT void Process(Deserializer& io_archive, DistanceMeasurement3d::PointOnObject& o_value);
} // namespace io

} // namespace vantorel
