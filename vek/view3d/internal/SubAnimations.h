/*
 * Runs a camera animation as a list of independent parts that the list owns. CameraParts appends
 * parts whose callbacks pass increments on to the camera. UpdateAll moves the parts forward
 * together and drops the finished ones, while FinishAll brings them to their end and empties the
 * list, so an empty list means that nothing is left to run.
 */
#pragma once

#include "vek/gfx/Animation.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace vek {
namespace view3d {
namespace Internal {

using SubAnimations = std::vector<std::unique_ptr<IAnimation>>;

// Updates every part in order, then drops those that are done; a part that throws leaves every part in place.
inline void UpdateAll(SubAnimations& io_parts, unsigned long i_elapsed_ms)
{
    for (std::unique_ptr<IAnimation> const& part : io_parts)
        part->UpdateAndApply(i_elapsed_ms);
    // Parts can end at different times, since each has its own duration; those that remain keep
    // their order.
    io_parts.erase(std::remove_if(io_parts.begin(), io_parts.end(),
                                  [](std::unique_ptr<IAnimation> const& i_part) { return i_part->IsDone(); }),
                   io_parts.end());
}

inline void FinishAll(SubAnimations& io_parts)
{
    // The list is cleared after the loop, so a part that throws here leaves all parts in the list.
    for (std::unique_ptr<IAnimation> const& part : io_parts)
        part->Finish();
    io_parts.clear();
}

// A relative part: the increments handed to i_apply add up to i_amount.
inline void AddRelative(SubAnimations& io_parts, float i_amount, unsigned long i_duration_ms,
                        ValueAnimationInterpolation i_interpolation, std::function<void(float const&)> i_apply)
{
    io_parts.push_back(
        std::make_unique<PropertyAnimation<float>>(i_amount, i_duration_ms, i_interpolation, std::move(i_apply)));
}

// The parts both camera animations offer, for either camera type.
template <class Camera> class CameraParts
{
public:
    CameraParts(SubAnimations& io_parts, Camera& io_camera, unsigned long i_duration_ms,
                ValueAnimationInterpolation i_interpolation)
        : m_parts(io_parts), m_camera(io_camera), m_duration(i_duration_ms), m_interpolation(i_interpolation)
    {
    }

    void Add(float i_amount, std::function<void(Camera&, float)> i_apply)
    {
        // The callback captures the camera through this local reference and not through this
        // object, so the parts may outlive the CameraParts that added them. The camera itself must
        // outlive the parts.
        Camera& camera = m_camera;
        AddRelative(m_parts, i_amount, m_duration, m_interpolation,
                    [&camera, apply = std::move(i_apply)](float const& i_step) { apply(camera, i_step); });
    }

    void PanX(float i_amount)
    {
        Add(i_amount, [](Camera& io_camera, float i_step) { io_camera.PanX(i_step); });
    }
    void PanY(float i_amount)
    {
        Add(i_amount, [](Camera& io_camera, float i_step) { io_camera.PanY(i_step); });
    }
    void PanViewSpaceX(float i_amount)
    {
        // The current pan is read at each step, so changes made by other animations in between are
        // kept.
        Add(i_amount, [](Camera& io_camera, float i_step) { io_camera.SetPanX(io_camera.GetPanX() + i_step); });
    }
    void PanViewSpaceY(float i_amount)
    {
        Add(i_amount, [](Camera& io_camera, float i_step) { io_camera.SetPanY(io_camera.GetPanY() + i_step); });
    }
    void Zoom(float i_amount, float i_x, float i_y)
    {
        Add(i_amount, [i_x, i_y](Camera& io_camera, float i_step) { io_camera.Zoom(i_step, i_x, i_y); });
    }
    void ZoomLinear(float i_amount, float i_x, float i_y)
    {
        Add(i_amount, [i_x, i_y](Camera& io_camera, float i_step) { io_camera.ZoomLinear(i_step, i_x, i_y); });
    }
    void ScreenSpaceShift(float i_dx, float i_dy)
    {
        // A zero amount adds no part: a shift of (0, 0) leaves the list as it was, and (0.5, 0)
        // adds one part.
        if (i_dx != 0.0f)
            Add(i_dx, [](Camera& io_camera, float i_step) {
                io_camera.SetScreenSpaceShiftX(io_camera.GetScreenSpaceShiftX() + i_step);
            });
        if (i_dy != 0.0f)
            Add(i_dy, [](Camera& io_camera, float i_step) {
                io_camera.SetScreenSpaceShiftY(io_camera.GetScreenSpaceShiftY() + i_step);
            });
    }

private:
    SubAnimations& m_parts;
    Camera& m_camera;
    unsigned long m_duration;
    ValueAnimationInterpolation m_interpolation;
};

} // namespace Internal
} // namespace view3d
} // namespace vek
