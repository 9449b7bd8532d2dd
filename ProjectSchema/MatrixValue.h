#pragma once

#include "ProjectSchema/ArchiveFwd.h"
#include "ProjectSchemaExport.h"
#include "vek/math3d/Matrix.h"

namespace vantorel {
namespace io {

// The 16 values in column-major order (translation in values 12 to 14), separated by single blanks.
// Reading builds the matrix from the 16 values; numbers after the 16th are ignored.
PROJECTSCHEMA_EXPORT void Process(Serializer& io_archive, const vek::Matrix<double>& i_value);
PROJECTSCHEMA_EXPORT void Process(Deserializer& io_archive, vek::Matrix<double>& o_value);

} // namespace io
} // namespace vantorel
