#pragma once

#include "vek/gfx/ClippableDrawingProgram.h"
#include "vek/gfx/Internal/shaders/NoModifier.h"
#include "vek/gfx/Internal/shaders/PassThroughVertexShader.h"
#include "vek/gfx/Internal/shaders/StandardVertexShader.h"
#include "vek/math3d/Matrix.h"

#include <memory>
#include <utility>

namespace vek {

// The one body of the drawing programs that fill geometry with one value (ConstantDrawingProgram,
// IdDrawingProgram): fragment shader F over positions in screen space (clip coordinates with w 1) and over
// positions transformed by a matrix, each unclipped and clipped by a plane in clip coordinates. Creating it makes
// no GL call; each variant compiles at its first draw. GL thread for Run.
template <class F> class ScreenAndTransformedPrograms
{
public:
    using Fragment = typename F::ConfigurationType;

    explicit ScreenAndTransformedPrograms(std::shared_ptr<Device> const& ip_device)
        : mp_screenSpace(ScreenSpace::Create(
              ip_device, shaders::CreateProgramBlueprint(shaders::PassThroughVertexShader{Flags<VertexAttribute>()},
                                                         F(), shaders::NoModifier()))),
          mp_transformed(Transformed::Create(
              ip_device, shaders::CreateProgramBlueprint(shaders::StandardVertexShader{Flags<VertexAttribute>()}, F(),
                                                         shaders::NoModifier())))
    {
    }

    // Unclipped for a null plane. Throws std::invalid_argument for a null geometry and std::runtime_error when
    // the variant does not compile.
    void Run(std::shared_ptr<IGeometryBuffer> ip_geometry, Plane<float> const* ip_plane, Fragment const& i_fragment)
    {
        RunOn(*mp_screenSpace, std::move(ip_geometry), ip_plane, shaders::NoConfiguration(), i_fragment);
    }

    void Run(std::shared_ptr<IGeometryBuffer> ip_geometry, Plane<float> const* ip_plane,
             Matrix<float> const& i_model_view_projection, Fragment const& i_fragment)
    {
        RunOn(*mp_transformed, std::move(ip_geometry), ip_plane, i_model_view_projection, i_fragment);
    }

private:
    using ScreenSpace = ClippableDrawingProgram<shaders::PassThroughVertexShader, F, shaders::NoModifier>;
    using Transformed = ClippableDrawingProgram<shaders::StandardVertexShader, F, shaders::NoModifier>;

    template <class Programs, class Vertex>
    static void RunOn(Programs const& i_programs, std::shared_ptr<IGeometryBuffer> ip_geometry,
                      Plane<float> const* ip_plane, Vertex const& i_vertex, Fragment const& i_fragment)
    {
        if (!ip_plane) {
            i_programs.GetUnclippedProgram()->Run(std::move(ip_geometry), i_vertex, i_fragment,
                                                  shaders::NoConfiguration());
            return;
        }
        typename Programs::ClippingRunner const clipped(i_programs.GetClippedProgram(), *ip_plane);
        clipped(std::move(ip_geometry), i_vertex, i_fragment, shaders::NoConfiguration());
    }

    std::shared_ptr<ScreenSpace> mp_screenSpace;
    std::shared_ptr<Transformed> mp_transformed;
};

} // namespace vek
