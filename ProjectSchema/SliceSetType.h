#pragma once

#include "ProjectSchema/ArchiveFwd.h"
#include "ProjectSchemaExport.h"

namespace vantorel {

// The kind of slice view a 2D measurement was made in. Stored by name; the names and numbers are part of the file
// format.
enum class SliceSetType
{
    Axial = 0,
    AxialXray = 1,
    Sagittal = 2,
    SagittalXray = 3,
    Coronal = 4,
    CoronalXray = 5,
    CrossSectional = 6,
    CrossSectionalXray = 7,
    Panoramic = 8,
    PanoramicXray = 9,
    ImplantCentric = 10,
    IndependentSlices = 11,
    // No name: a field holding it cannot be written until it is set.
    NotSet = 12,
};

namespace io {
PROJECTSCHEMA_EXPORT void Process(Serializer& io_archive, SliceSetType const& i_value);
PROJECTSCHEMA_EXPORT void Process(Deserializer& io_archive, SliceSetType& o_value);
} // namespace io

} // namespace vantorel
