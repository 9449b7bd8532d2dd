#pragma once

#include "VekGfxExport.h"

#include <memory>

namespace vek {

class Device;
class DrawingProgramLibrary;

// The material program factories every program library starts with.
class VEKGFX_EXPORT DefaultMaterialDrawingPrograms
{
public:
    // Throws std::invalid_argument for a null device, before registering anything.
    static void RegisterFactories(std::shared_ptr<Device> const& ip_device, DrawingProgramLibrary& io_library);
};

} // namespace vek
