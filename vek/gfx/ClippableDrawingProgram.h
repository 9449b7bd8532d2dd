/*
 * Pairs a drawing program with a clipped twin built from the same shaders, so callers choose for
 * each draw whether a plane cuts the geometry. Create makes the plain program first and derives
 * the clipped one from its blueprint, on the same device. A plain draw goes through
 * GetUnclippedProgram; a clipped one uses a ClippingRunner made from GetClippedProgram, which
 * merges the plane with the usual modifier settings.
 */
#pragma once

#include "vek/gfx/Internal/shaders/MultiModifier.h"
#include "vek/gfx/Internal/shaders/PlanarClippingModifier.h"
#include "vek/gfx/SingleDrawingProgram.h"
#include "vek/math3d/Plane.h"

#include <memory>
#include <utility>

namespace vek {

// One program twice: as it is, and with a clip plane put in front of its modifier. Nothing is compiled before
// a variant's first Run.
template <class V, class F, class M> class ClippableDrawingProgram : public IDeviceResource
{
public:
    using ClippingModifier = shaders::MultiModifier<shaders::PlanarClippingModifier, M>;
    using UnclippedProgram = SingleDrawingProgram<V, F, M>;
    using ClippedProgram = SingleDrawingProgram<V, F, ClippingModifier>;

    // Runs the clipped program with one plane.
    class ClippingRunner
    {
    public:
        ClippingRunner(std::shared_ptr<ClippedProgram> ip_program, Plane<float> const& i_plane)
            : mp_program(std::move(ip_program)), m_plane(i_plane)
        {
        }

        // Takes the same settings as a draw with the unclipped program, so calling code can swap
        // one for the other.
        void operator()(std::shared_ptr<IGeometryBuffer> ip_geometry, typename V::ConfigurationType const& i_vertex,
                        typename F::ConfigurationType const& i_fragment,
                        typename M::ConfigurationType const& i_modifier) const
        {
            // The plane must come first and M's settings second, matching the order in which
            // ClippingModifier is composed.
            mp_program->Run(std::move(ip_geometry), i_vertex, i_fragment,
                            typename ClippingModifier::ConfigurationType(
                                shaders::PlanarClippingModifier::ConfigurationType(m_plane), i_modifier));
        }

    private:
        std::shared_ptr<ClippedProgram> mp_program;
        // A copy, so the runner does not depend on the caller's plane staying alive.
        Plane<float> m_plane;
    };

    static std::shared_ptr<ClippableDrawingProgram> Create(std::shared_ptr<Device> ip_device,
                                                           shaders::ProgramBlueprint<V, F, M> i_blueprint)
    {
        auto unclipped = UnclippedProgram::Create(std::move(ip_device), std::move(i_blueprint));
        // ip_device was moved from above, so the device is read back from the plain program.
        auto clipped =
            ClippedProgram::Create(unclipped->GetDevice(), CreateClippingBlueprint(unclipped->GetBlueprint()));
        // The constructor is private, which std::make_shared could not reach.
        return std::shared_ptr<ClippableDrawingProgram>(
            new ClippableDrawingProgram(std::move(unclipped), std::move(clipped)));
    }

    // The clipping modifier comes first, so its test runs before M's statements.
    static shaders::ProgramBlueprint<V, F, ClippingModifier>
    CreateClippingBlueprint(shaders::ProgramBlueprint<V, F, M> const& i_blueprint)
    {
        return shaders::CreateProgramBlueprint(
            i_blueprint.GetVertexShader(), i_blueprint.GetFragmentShader(),
            ClippingModifier(shaders::PlanarClippingModifier(), i_blueprint.GetModifier()));
    }

    // Either program would do, since both were created on one device.
    std::shared_ptr<Device> GetDevice() const override { return mp_unclipped->GetDevice(); }
    std::shared_ptr<UnclippedProgram> const& GetUnclippedProgram() const { return mp_unclipped; }
    std::shared_ptr<ClippedProgram> const& GetClippedProgram() const { return mp_clipped; }

private:
    ClippableDrawingProgram(std::shared_ptr<UnclippedProgram> ip_unclipped, std::shared_ptr<ClippedProgram> ip_clipped)
        : mp_unclipped(std::move(ip_unclipped)), mp_clipped(std::move(ip_clipped))
    {
    }

    std::shared_ptr<UnclippedProgram> mp_unclipped;
    std::shared_ptr<ClippedProgram> mp_clipped;
};

} // namespace vek
