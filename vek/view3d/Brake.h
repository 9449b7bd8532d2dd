#pragma once

#include "VekView3DExport.h"

namespace vek {
namespace view3d {

// A velocity that decays in proportion to itself, but at least by a minimum rate, and stops at 0 without
// changing sign.
class VEKVIEW3D_EXPORT Brake
{
public:
    // Throws std::invalid_argument for a negative deceleration, the minimum checked first; 0 is accepted.
    Brake(float i_min_deceleration, float i_relative_deceleration);

    void SetVelocity(float i_velocity);
    float GetVelocity() const { return m_velocity; }
    // One braking step over i_time.
    void Decelerate(float i_time);
    void Stop();
    bool IsMoving() const { return m_moving; }

private:
    float m_minDeceleration;
    float m_relativeDeceleration;
    float m_velocity;
    bool m_moving;
};

} // namespace view3d
} // namespace vek
