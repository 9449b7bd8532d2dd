/*
 * Draws one surface with its material on the program's device, in one pass for each face
 * orientation the surface asks for. Run sets the world transform, settles once whether to clip,
 * and then calls the program for each pass. A pass pushes its orientation and pops it at the end
 * of its scope, while the inverted-normals flag is set by hand. Run dereferences the members
 * without testing them because the constructor refuses null pointers; an object that has been
 * moved from no longer keeps that rule.
 */
#include "vek/gfx/MaterialDrawingProgramRun.h"

#include "vek/gfx/Device.h"
#include "vek/gfx/MaterialDrawingProgram.h"
#include "vek/gfx/UserClipPlanes.h"
#include "vek/math3d/Plane.h"

#include <stdexcept>

namespace vek {

namespace {

// Lets a pointer be tested inside the initializer list, before the member takes it.
template <class T> std::shared_ptr<T> Checked(std::shared_ptr<T> ip_value, char const* ip_message)
{
    if (!ip_value)
        throw std::invalid_argument(ip_message);
    return ip_value;
}

// Pops the pushed orientation also when the draw throws.
class ScopedOrientation
{
public:
    ScopedOrientation(Device& io_device, FaceOrientation i_orientation) : m_device(io_device)
    {
        m_device.FaceOrientations.Push(Flags<FaceOrientation>(i_orientation));
    }
    ~ScopedOrientation() { m_device.FaceOrientations.Pop(); }
    // A copy would pop the same push a second time.
    ScopedOrientation(ScopedOrientation const&) = delete;
    ScopedOrientation& operator=(ScopedOrientation const&) = delete;

private:
    Device& m_device;
};

} // namespace

MaterialDrawingProgramRun::MaterialDrawingProgramRun(std::shared_ptr<MaterialDrawingProgram> ip_program,
                                                     WorldSpaceFaces i_faces,
                                                     std::shared_ptr<MaterialDescription> ip_material,
                                                     std::shared_ptr<LightingSetupDescription> ip_lighting)
    : mp_program(Checked(std::move(ip_program), "mp_program cannot be a null pointer")), m_faces(std::move(i_faces)),
      mp_material(Checked(std::move(ip_material), "mp_material cannot be a null pointer")),
      mp_lighting(Checked(std::move(ip_lighting), "mp_lighting cannot be a null pointer"))
{
}

// Takes its argument by value, so copying is finished before a member changes, and self-assignment
// moves from a separate object.
MaterialDrawingProgramRun& MaterialDrawingProgramRun::operator=(MaterialDrawingProgramRun i_other)
{
    mp_program = std::move(i_other.mp_program);
    m_faces = std::move(i_other.m_faces);
    mp_material = std::move(i_other.mp_material);
    mp_lighting = std::move(i_other.mp_lighting);
    return *this;
}

MaterialDrawingProgramRun::~MaterialDrawingProgramRun() = default;

void MaterialDrawingProgramRun::Run(std::shared_ptr<ResourceLibrary> ip_resources) const
{
    Device& device = *mp_program->GetDevice();
    Matrix<float> const viewProjection = device.GetViewProjection();
    WorldSpaceGeometry const& geometry = m_faces.GetGeometry();
    std::shared_ptr<UserClipPlanes const> const clipPlanes = geometry.GetUserClipPlanes();
    // An absent set and an empty one both mean no clipping; draw may dereference begin() only when
    // this is true.
    bool const clipped = clipPlanes && !clipPlanes->IsEmpty();
    std::shared_ptr<IGeometryBuffer> const buffer = geometry.GetGeometryBuffer();
    device.SetWorld(geometry.GetWorldTransform());

    // May run twice, so the shared pointers are copied into each call and not moved.
    auto const draw = [&] {
        if (clipped)
            mp_program->Run(buffer, viewProjection * *clipPlanes->begin(), ip_resources, *mp_material, *mp_lighting);
        else
            mp_program->Run(buffer, ip_resources, *mp_material, *mp_lighting);
    };
    Flags<FaceOrientation> const orientations = m_faces.GetOrientations();
    // Masking drops the other flag from the comparison: with Front and Back both set, this test
    // and the one for Back succeed, and two passes follow.
    if ((orientations & FaceOrientation::Front) == Flags<FaceOrientation>(FaceOrientation::Front)) {
        ScopedOrientation const front(device, FaceOrientation::Front);
        device.SetInvertedNormals(false);
        draw();
    }
    if ((orientations & FaceOrientation::Back) == Flags<FaceOrientation>(FaceOrientation::Back)) {
        ScopedOrientation const back(device, FaceOrientation::Back);
        device.SetInvertedNormals(true);
        draw();
        // Programs can read this flag from the device, as the metal one does, so it must not stay
        // true for later draws.
        device.SetInvertedNormals(false);
    }
}

} // namespace vek
