#pragma once

#include "ProjectSchema/ArchiveFwd.h"
#include "ProjectSchemaExport.h"
#include "vek/imaging/VolumeOrientation.h"
#include "vek/math3d/Point.h"
#include "vek/math3d/Range.h"
#include "vek/math3d/Size.h"
#include "vek/math3d/Vector.h"

#include <ostream>

// Leaf values of the geometric types: components separated by single blanks, doubles as %.17g.
namespace vantorel {
namespace io {

// Writes the doubles of [ip_begin, ip_end) separated by one blank, with 17 significant digits in the shorter
// of fixed and exponent form; stops once the stream fails. The stream's locale is left to the caller.
PROJECTSCHEMA_EXPORT std::ostream& WriteToStream(std::ostream& io_stream, const double* ip_begin, const double* ip_end);

PROJECTSCHEMA_EXPORT void Process(Serializer& io_archive, const vek::Point<double, 3>& i_value);
PROJECTSCHEMA_EXPORT void Process(Deserializer& io_archive, vek::Point<double, 3>& o_value);
PROJECTSCHEMA_EXPORT void Process(Serializer& io_archive, const vek::Vector<double, 3>& i_value);
PROJECTSCHEMA_EXPORT void Process(Deserializer& io_archive, vek::Vector<double, 3>& o_value);
PROJECTSCHEMA_EXPORT void Process(Serializer& io_archive, const vek::Vector<double, 2>& i_value);
PROJECTSCHEMA_EXPORT void Process(Deserializer& io_archive, vek::Vector<double, 2>& o_value);
PROJECTSCHEMA_EXPORT void Process(Serializer& io_archive, const vek::Vector<int, 2>& i_value);
PROJECTSCHEMA_EXPORT void Process(Deserializer& io_archive, vek::Vector<int, 2>& o_value);
// Sizes read like vectors and then reject a negative component (std::invalid_argument).
PROJECTSCHEMA_EXPORT void Process(Serializer& io_archive, const vek::Size<double, 2>& i_value);
PROJECTSCHEMA_EXPORT void Process(Deserializer& io_archive, vek::Size<double, 2>& o_value);
PROJECTSCHEMA_EXPORT void Process(Serializer& io_archive, const vek::Size<int, 2>& i_value);
PROJECTSCHEMA_EXPORT void Process(Deserializer& io_archive, vek::Size<int, 2>& o_value);
// Two named values, "Lower" and "Upper".
PROJECTSCHEMA_EXPORT void Process(Serializer& io_archive, const vek::Range<int>& i_value);
PROJECTSCHEMA_EXPORT void Process(Deserializer& io_archive, vek::Range<int>& o_value);
// Three letters for column, row and slice: R/L for x/-x, A/P for y/-y, B/T for z/-z. Reading accepts
// lower case.
PROJECTSCHEMA_EXPORT void Process(Serializer& io_archive, const vek::VolumeOrientation& i_value);
PROJECTSCHEMA_EXPORT void Process(Deserializer& io_archive, vek::VolumeOrientation& o_value);

} // namespace io
} // namespace vantorel
