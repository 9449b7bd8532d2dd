/*
 * Refuses a null device or an empty signature at construction, and issues the draw: activate the
 * program, commit the pending state, send the geometry.
 */
#include "vek/gfx/DrawingProgram.h"

#include "vek/gfx/Device.h"
#include "vek/gfx/IGeometryBuffer.h"
#include "vek/gfx/Internal/GLProgram.h"
#include "vek/gfx/gl/ContextState.h"

#include <stdexcept>

namespace vek {

namespace {

// Called from the initialiser list, so a null device throws before the signature is looked at.
std::shared_ptr<Device> CheckedDevice(std::shared_ptr<Device> ip_device)
{
    if (!ip_device)
        throw std::invalid_argument("ip_device cannot be null");
    return ip_device;
}

} // namespace

DrawingProgram::DrawingProgram(std::shared_ptr<Device> ip_device, std::string i_signature)
    : mp_device(CheckedDevice(std::move(ip_device))), m_signature(std::move(i_signature))
{
    // Tests the member, since the parameter has already been moved from.
    if (m_signature.empty())
        throw std::invalid_argument("i_signature must be a valid program signature");
}

DrawingProgram::~DrawingProgram() = default;

void DrawingProgram::Run(std::shared_ptr<IGeometryBuffer> const& ip_geometry, GLProgram& i_program) const
{
    if (!ip_geometry)
        throw std::invalid_argument("ip_geometry cannot be null");
    ContextState& state = *mp_device->GetContextState();
    // Named so that the activation lasts to the end of the function; a discarded temporary would
    // end before the geometry is sent.
    auto const activation = i_program.ScopedActivation(state);
    // Like every draw of the engine: pending state reaches GL first.
    state.Commit();
    IGeometryBuffer::Send(*ip_geometry, i_program.GetVertexAttributes());
}

} // namespace vek
