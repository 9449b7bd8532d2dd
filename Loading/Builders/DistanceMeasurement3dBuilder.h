#pragma once

#include "Loading/Builders/ObjectBuilder.h"
#include "LoadingExport.h"

#include "Model/Dom/DistanceMeasurement3D.h"

#include <array>
#include <memory>

namespace Model {
namespace Dom {
class Surface;
}
} // namespace Model

namespace Loading {
namespace Builders {

// A 3D distance measurement whose points may lie on surfaces of the planning: it waits for the builders of those
// objects and, once built, points at their surfaces.
class LOADING_EXPORT DistanceMeasurement3dBuilder : public ObjectBuilder<Model::Dom::DistanceMeasurement3D>
{
public:
    static std::shared_ptr<DistanceMeasurement3dBuilder> create(const vek::xstring& id,
                                                                std::shared_ptr<Context> context);

    using ObjectBuilder<Model::Dom::DistanceMeasurement3D>::ObjectBuilder;
    ~DistanceMeasurement3dBuilder() override;

    bool build() override;
    bool initialize() override;

private:
    // Written by the dependency callbacks before this builder is built.
    std::array<std::shared_ptr<Model::Dom::Surface>, 2> m_pointSurfaces;
};

} // namespace Builders
} // namespace Loading
