#pragma once

#include "vek/gridindex/GridIndexIteratorBoxShell.h"

namespace vek {

// The box shells of radius 0, 1, ... up to the largest radius around a centre cell, one after the other.
template <typename TIndex> class GridIndexIteratorExpandingBoxShell
{
public:
    GridIndexIteratorExpandingBoxShell(const TIndex& i_centre, int i_max_radius)
        : m_centre(i_centre), m_maxRadius(i_max_radius), m_radius(0), m_shell(i_centre, 0)
    {
    }

    bool IsFinished() const { return m_radius > m_maxRadius; }
    TIndex GetCurrentIndex() const { return m_shell.GetCurrentIndex(); }
    int GetRadius() const { return m_radius; }

    void Advance()
    {
        m_shell.Advance();
        if (m_shell.IsFinished()) {
            ++m_radius;
            m_shell = GridIndexIteratorBoxShell<TIndex>(m_centre, m_radius);
        }
    }

private:
    TIndex m_centre;
    int m_maxRadius;
    int m_radius;
    GridIndexIteratorBoxShell<TIndex> m_shell;
};

} // namespace vek
