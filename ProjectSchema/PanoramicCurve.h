/*
 * Declares the curve as a plain record of public fields, with a writer and a reader that carry
 * them to and from an archive.
 */
#pragma once

#include "ProjectSchema/ArchiveFwd.h"
#include "ProjectSchema/Displayable.h"
#include "ProjectSchema/Uuid.h"
#include "ProjectSchemaExport.h"
#include "vek/math3d/Point.h"

#include <string>
#include <vector>

namespace vantorel {

// The curve along the jaw that panoramic slices follow.
class PROJECTSCHEMA_EXPORT PanoramicCurve
{
public:
    static const std::string& GetInternalName();

    Uuid Id;
    vantorel::Displayable Displayable;
    std::vector<vek::Point<double, 3>> ControlPoints;
    // Kept separately from ControlPoints: storing and loading carry both lists and compute neither
    // from the other.
    std::vector<vek::Point<double, 3>> Points;
};

namespace io {
PROJECTSCHEMA_EXPORT void Process(Serializer& io_archive, const PanoramicCurve& i_value);
PROJECTSCHEMA_EXPORT void Process(Deserializer& io_archive, PanoramicCurve& o_value);
} // namespace io

} // namespace vantorel
