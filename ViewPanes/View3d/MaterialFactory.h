#pragma once

#include "ViewPanesExport.h"

#include <memory>

class QColor;

namespace vek {
class MetalMaterialDescription;
class PhongMaterialDescription;
} // namespace vek

namespace ViewPanes {
namespace View3d {

// The engine materials of the 3D scene's surface kinds, made from a colour and an opacity. The colour's alpha is
// ignored; the opacity is also the output scale, so the lit colour comes out premultiplied. Each call makes a new
// description; only the chrome environment image of metal materials is shared while any of them holds it.
//
// Threads: the UI thread.
class VIEWPANES_EXPORT MaterialFactory
{
public:
    static std::shared_ptr<vek::PhongMaterialDescription> createFrontfaceMaterial(const QColor& color, double opacity);
    static std::shared_ptr<vek::PhongMaterialDescription> createBackfaceMaterial(const QColor& color, double opacity);
    static std::shared_ptr<vek::PhongMaterialDescription> createBoneMaterial(const QColor& color, double opacity);
    static std::shared_ptr<vek::PhongMaterialDescription> createRestorativeSpaceMaterial(const QColor& color,
                                                                                         double opacity);
    static std::shared_ptr<vek::PhongMaterialDescription> createScrewMaterial(const QColor& color, double opacity);
    static std::shared_ptr<vek::PhongMaterialDescription> createVantorelGuideMaterial(const QColor& color,
                                                                                      double opacity);
    static std::shared_ptr<vek::PhongMaterialDescription> createToothMaterial(const QColor& color, double opacity);
    // With the chrome image of the resource ":/Chrome.jpg" as environment, when it can be read.
    static std::shared_ptr<vek::MetalMaterialDescription> createMetalMaterial(const QColor& color, double opacity);
    // A metal description without environment: its reflection reflects nothing.
    static std::shared_ptr<vek::MetalMaterialDescription> createSoftTissueMaterial(const QColor& color, double opacity);
};

} // namespace View3d
} // namespace ViewPanes
