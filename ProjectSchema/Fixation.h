/*
 * Declares a plain data record for a fixation screw and the pair of overloads that carry it to and
 * from an archive. The geometry is held as a reference to stored mesh fragments, beside a
 * transform and the catalogue and parametric descriptions.
 */
#pragma once

#include "ProjectSchema/ArchiveFwd.h"
#include "ProjectSchema/Displayable.h"
#include "ProjectSchema/ImplantLibraryModel.h"
#include "ProjectSchema/Mesh.h"
#include "ProjectSchema/ScrewParametricModel.h"
#include "ProjectSchema/Uuid.h"
#include "ProjectSchemaExport.h"
#include "vek/math3d/Matrix.h"

#include <string>

namespace vantorel {

// A fixation screw: the first seven fields of an implant.
class PROJECTSCHEMA_EXPORT Fixation
{
public:
    static const std::string& GetInternalName();

    Uuid Id;
    // The type is qualified because the member has the same name and hides it inside the class.
    vantorel::Displayable Displayable;
    vek::Matrix<double> Transform;
    vantorel::Mesh Mesh;
    vantorel::ImplantLibraryModel ImplantLibraryModel;
    vantorel::ScrewParametricModel ScrewParametricModel;
    Uuid RestorativeSpaceId;
};

namespace io {
PROJECTSCHEMA_EXPORT void Process(Serializer& io_archive, const Fixation& i_value);
PROJECTSCHEMA_EXPORT void Process(Deserializer& io_archive, Fixation& o_value);
} // namespace io

} // namespace vantorel
