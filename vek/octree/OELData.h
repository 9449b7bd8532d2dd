#pragma once

#include "VekUtility/Optional.h"

#include <array>

namespace vek {
namespace octree {

// The element slots a cell of the element layer owns: its low corner (vertex 0), the three edges leaving it (along
// x, y, z) and the three faces touching it (normal to x, y, z), and the cell itself. A slot is unassigned until a
// calculator settles it; the value it then holds may itself be an empty optional.
template <typename V, typename E, typename F, typename C> struct OELData
{
    optional<V> m_vertex_data;
    std::array<optional<E>, 3> m_edge_data;
    std::array<optional<F>, 3> m_face_data;
    optional<C> m_cube_data;
};

} // namespace octree
} // namespace vek
