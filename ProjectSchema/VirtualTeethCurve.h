#pragma once

#include "ProjectSchema/Displayable.h"
#include "ProjectSchema/Uuid.h"
#include "ProjectSchemaExport.h"
#include "vek/math3d/Point.h"

#include <string>
#include <vector>

namespace vantorel {

// The curve virtual teeth are arranged along. No project stores it and it has no document.
class PROJECTSCHEMA_EXPORT VirtualTeethCurve
{
public:
    static const std::string& GetInternalName();

    Uuid Id;
    vantorel::Displayable Displayable;
    int Degree = 2;
    std::vector<vek::Point<double, 3>> ControlPoints;
};

} // namespace vantorel
