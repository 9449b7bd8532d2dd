#pragma once

#include "ProjectSchema/ArchiveFwd.h"
#include "ProjectSchemaExport.h"

#include <vector>

namespace vantorel {

// The screw body of an implant or fixation screw: overall measures and its sections in order.
class PROJECTSCHEMA_EXPORT ScrewParametricModel
{
public:
    class Part
    {
    public:
        double ApicalDiameter = 0.0;
        double OcclusalDiameter = 0.0;
        double Length = 0.0;
    };

    double ApicalDiameter = 0.0;
    double OcclusalDiameter = 0.0;
    double TotalLength = 0.0;
    std::vector<Part> Parts;
};

namespace io {
PROJECTSCHEMA_EXPORT void Process(Serializer& io_archive, const ScrewParametricModel& i_value);
PROJECTSCHEMA_EXPORT void Process(Deserializer& io_archive, ScrewParametricModel& o_value);
PROJECTSCHEMA_EXPORT void Process(Serializer& io_archive, const ScrewParametricModel::Part& i_value);
PROJECTSCHEMA_EXPORT void Process(Deserializer& io_archive, ScrewParametricModel::Part& o_value);
} // namespace io

} // namespace vantorel
