#pragma once

#include "ProjectSchema/ArchiveFwd.h"
#include "ProjectSchema/ObjectReference.h"
#include "ProjectSchema/Signer.h"
#include "ProjectSchemaExport.h"

namespace vantorel {

// Attestation of a certified surface.
class PROJECTSCHEMA_EXPORT Certificate
{
public:
    // The technical object that the certified surface stands for.
    ObjectReference TechnicalObject;
    bool Automatic = false;
    vantorel::Signer Signer;
};

namespace io {
PROJECTSCHEMA_EXPORT void Process(Serializer& io_archive, Certificate const& i_value);
PROJECTSCHEMA_EXPORT void Process(Deserializer& io_archive, Certificate& o_value);
} // namespace io

} // namespace vantorel
