/*
 * Splits the sampling in two: the constructor computes one phantom column per pixel, and render
 * combines each with the level of one slice. Pixel (column, row) sits at index row · columns +
 * column.
 */
#include "tools/make-sample-planning/SliceRenderer.h"

#include <stdexcept>

namespace SamplePlanning {

// Keeps a reference to the phantom, which must outlive the renderer; the grid is copied.
SliceRenderer::SliceRenderer(const Phantom& phantom, const ScanGrid& grid) : m_phantom(phantom), m_grid(grid)
{
    m_columns.reserve(static_cast<std::size_t>(grid.columns) * static_cast<std::size_t>(grid.rows));
    for (int row = 0; row < grid.rows; ++row) {
        for (int column = 0; column < grid.columns; ++column)
            m_columns.push_back(phantom.column(grid.columnX(column), grid.rowY(row)));
    }
}

std::vector<std::uint16_t> SliceRenderer::render(int slice) const
{
    if (slice < 0 || slice >= m_grid.slices)
        throw std::out_of_range("slice is outside the scan grid");
    // The height is the same for the whole slice, so its level is computed once.
    const Phantom::Level level = m_phantom.level(m_grid.tablePosition(slice));
    std::vector<std::uint16_t> values;
    values.reserve(m_columns.size());
    for (const Phantom::Column& column : m_columns)
        values.push_back(m_phantom.valueAt(column, level));
    return values;
}

} // namespace SamplePlanning
