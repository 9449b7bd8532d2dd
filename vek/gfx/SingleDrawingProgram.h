#pragma once

#include "vek/gfx/Device.h"
#include "vek/gfx/IDeviceResource.h"
#include "vek/gfx/IGeometryBuffer.h"
#include "vek/gfx/Internal/shaders/LazyProgram.h"
#include "vek/gfx/gl/ContextState.h"

#include <memory>
#include <stdexcept>
#include <utility>

namespace vek {

// Draws geometry buffers with one program, compiled at the first Run; creating it makes no GL call. Run on
// the thread that has the device's context current.
template <class V, class F, class M> class SingleDrawingProgram : public IDeviceResource
{
public:
    using Blueprint = shaders::ProgramBlueprint<V, F, M>;

    static std::shared_ptr<SingleDrawingProgram> Create(std::shared_ptr<Device> ip_device, Blueprint i_blueprint)
    {
        return std::shared_ptr<SingleDrawingProgram>(
            new SingleDrawingProgram(std::move(ip_device), std::move(i_blueprint)));
    }

    std::shared_ptr<Device> GetDevice() const override { return mp_device; }
    Blueprint const& GetBlueprint() const { return m_program.GetBlueprint(); }

    // Throws std::invalid_argument for a null geometry, before any compilation; a failed compilation throws
    // std::runtime_error before anything is bound, and the next Run compiles again.
    void Run(std::shared_ptr<IGeometryBuffer> ip_geometry, typename V::ConfigurationType const& i_vertex,
             typename F::ConfigurationType const& i_fragment, typename M::ConfigurationType const& i_modifier)
    {
        if (!ip_geometry)
            throw std::invalid_argument("ip_geometry cannot be null");
        shaders::Program<V, F, M>& program = m_program.GetProgram();
        ContextState& state = *mp_device->GetContextState();
        auto const activation = program.GetGLProgram().ScopedActivation(state);
        state.Commit();
        program.Push(i_vertex, i_fragment, i_modifier);
        IGeometryBuffer::Send(*ip_geometry, program.GetBlueprint().GetDrawAttributes());
        program.Pop(i_vertex, i_fragment, i_modifier);
    }

private:
    SingleDrawingProgram(std::shared_ptr<Device> ip_device, Blueprint i_blueprint)
        : mp_device(std::move(ip_device)), m_program(std::move(i_blueprint))
    {
    }

    std::shared_ptr<Device> mp_device;
    shaders::LazyProgram<V, F, M> m_program;
};

} // namespace vek
