#pragma once

#include "VekMesh3DExport.h"
#include "vek/math3d/Point.h"
#include "vek/math3d/Vector.h"

#include <array>
#include <cstddef>
#include <istream>
#include <vector>

namespace vek {

class FaceVertexMesh;

// The triangles of an STL file, binary or ASCII, read whole from a stream. A binary file is one whose size is
// 84 bytes plus 50 per triangle of its count; otherwise a file beginning with "solid" is read as text. Throws
// std::runtime_error for a truncated file, a count that disagrees with the size and text it cannot parse.
class VEKMESH3D_EXPORT STLLoader
{
public:
    struct Facet
    {
        Vector<float, 3> Normal;
        std::array<Point<float, 3>, 3> Corners;
    };

    explicit STLLoader(std::istream& io_stream);

    const std::vector<Facet>& GetFacets() const { return m_facets; }
    std::size_t GetNumTriangles() const { return m_facets.size(); }

private:
    void ReadBinary(const std::vector<char>& i_bytes);
    void ReadText(const std::vector<char>& i_bytes);

    std::vector<Facet> m_facets;
};

// How the corners of an STL file become mesh points.
enum EVertexAdderMode
{
    // Corners with exactly equal positions become one point.
    MergeEqualPositions = 0,
    // Every corner becomes a point of its own.
    PointPerCorner = 1,
};

// The file's triangles as a mesh, in file order; throws std::invalid_argument for an unknown mode.
VEKMESH3D_EXPORT FaceVertexMesh ToFaceVertexMesh(const STLLoader& i_loader, EVertexAdderMode i_mode);

} // namespace vek
