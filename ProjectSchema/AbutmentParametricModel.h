/*
 * Holds the parametric shape of an abutment as plain data, with the archive functions for the
 * model and for a single section.
 */
#pragma once

#include "ProjectSchema/ArchiveFwd.h"
#include "ProjectSchemaExport.h"

#include <vector>

namespace vantorel {

// The shape of an abutment as a sequence of sections.
class PROJECTSCHEMA_EXPORT AbutmentParametricModel
{
public:
    class Part
    {
    public:
        // The dimensions start at zero, so a new Part has no extent until it is filled.
        double ApicalDiameter = 0.0;
        double OcclusalDiameter = 0.0;
        double Length = 0.0;
    };

    // In order.
    std::vector<Part> Parts;
    double WedgeAngle = 0.0;
};

namespace io {
PROJECTSCHEMA_EXPORT void Process(Serializer& io_archive, const AbutmentParametricModel& i_value);
PROJECTSCHEMA_EXPORT void Process(Deserializer& io_archive, AbutmentParametricModel& o_value);
// Declared separately so that a section can be processed on its own.
PROJECTSCHEMA_EXPORT void Process(Serializer& io_archive, const AbutmentParametricModel::Part& i_value);
PROJECTSCHEMA_EXPORT void Process(Deserializer& io_archive, AbutmentParametricModel::Part& o_value);
} // namespace io

} // namespace vantorel
