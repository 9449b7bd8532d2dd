#pragma once

namespace vek {

// The cells whose largest per-axis index distance from a centre cell is exactly the radius, z ascending, then y,
// then x (x fastest). TIndex is an aggregate of three signed coordinates x, y, z; cells outside any grid are
// visited too, the caller skips them.
template <typename TIndex> class GridIndexIteratorBoxShell
{
public:
    GridIndexIteratorBoxShell(const TIndex& i_centre, int i_radius)
        : m_centre(i_centre), m_radius(i_radius), m_dx(-i_radius), m_dy(-i_radius), m_dz(-i_radius)
    {
    }

    bool IsFinished() const { return m_dz > m_radius; }

    TIndex GetCurrentIndex() const { return TIndex{m_centre.x + m_dx, m_centre.y + m_dy, m_centre.z + m_dz}; }

    void Advance()
    {
        // Inside the shell's first and last layer and row every x is on the shell, elsewhere only the two ends.
        const bool fullRow = m_dz == -m_radius || m_dz == m_radius || m_dy == -m_radius || m_dy == m_radius;
        if (m_dx < m_radius) {
            m_dx = fullRow ? m_dx + 1 : m_radius;
            return;
        }
        m_dx = -m_radius;
        if (m_dy < m_radius) {
            ++m_dy;
            return;
        }
        m_dy = -m_radius;
        ++m_dz;
    }

private:
    TIndex m_centre;
    int m_radius;
    int m_dx;
    int m_dy;
    int m_dz;
};

} // namespace vek
