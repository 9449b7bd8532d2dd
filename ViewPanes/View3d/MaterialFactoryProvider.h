#pragma once

#include "ViewPanesExport.h"

#include <functional>
#include <memory>

class QColor;

namespace Model {
namespace Dom {
class Surface;
}
} // namespace Model

namespace vek {
class MaterialDescription;
}

namespace ViewPanes {
namespace View3d {

// Which material factory a surface gets, by its exact model class (a subclass does not inherit its base's entry);
// classes without an entry get the front-face material.
//
// Threads: the UI thread.
class VIEWPANES_EXPORT MaterialFactoryProvider
{
public:
    using MaterialFactoryFunction =
        std::function<std::shared_ptr<vek::MaterialDescription>(const QColor& color, double opacity)>;

    // Never empty; a null surface is fatal.
    static MaterialFactoryFunction getMaterialFactory(std::shared_ptr<Model::Dom::Surface> surface);
};

} // namespace View3d
} // namespace ViewPanes
