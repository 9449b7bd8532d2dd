#pragma once

namespace vek {

// The sphere centred on the origin.
template <typename T> class CenteredSphere
{
public:
    explicit CenteredSphere(T i_radius) : m_radius(i_radius) {}

    T GetRadius() const { return m_radius; }

private:
    T m_radius;
};

} // namespace vek
