/*
 * Slows a velocity step by step until it is exactly 0. The moving flag is set again wherever the
 * velocity changes, so the two always agree.
 */
#include "vek/view3d/Brake.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace vek {
namespace view3d {

Brake::Brake(float i_min_deceleration, float i_relative_deceleration)
    : m_minDeceleration(i_min_deceleration), m_relativeDeceleration(i_relative_deceleration), m_velocity(0.0f),
      m_moving(false)
{
    if (i_min_deceleration < 0.0f)
        throw std::invalid_argument("i_min_deceleration must be positive");
    if (i_relative_deceleration < 0.0f)
        throw std::invalid_argument("i_relative_deceleration must be positive");
}

void Brake::SetVelocity(float i_velocity)
{
    m_velocity = i_velocity;
    m_moving = i_velocity != 0.0f;
}

void Brake::Decelerate(float i_time)
{
    // The minimum term lets a small velocity reach 0 instead of only approaching it. With minimum
    // 1, relative 2 and a time of 0.25, velocity 4 loses 2, while 0.25 loses 0.25 and stops.
    float const step = std::max(std::fabs(m_velocity) * m_relativeDeceleration * i_time, m_minDeceleration * i_time);
    if (m_velocity < 0.0f)
        m_velocity = m_velocity + step < 0.0f ? m_velocity + step : 0.0f;
    else if (m_velocity > 0.0f)
        m_velocity = m_velocity - step > 0.0f ? m_velocity - step : 0.0f;
    m_moving = m_velocity != 0.0f;
}

void Brake::Stop()
{
    m_velocity = 0.0f;
    m_moving = false;
}

} // namespace view3d
} // namespace vek
