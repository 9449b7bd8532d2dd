#pragma once

#include "WqmLoader/WqmLoader.h"

#include "testsupport/wqm/WqmFileWriter.h"
#include "testsupport/wqm/WqmMeshScript.h"

#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace WqmTest {

// The password the tests' files are enciphered with: 16 characters, as the implant catalogue's.
const std::string Password = "4kq9x2mz7d0p1wbt";

inline vantorel::WqmLoadError LoadBytes(const std::string& i_bytes, std::vector<vek::FaceVertexMesh>& io_meshes,
                                        const std::string& i_password = Password)
{
    std::istringstream stream(i_bytes);
    return vantorel::WqmLoader::Load(io_meshes, stream, i_password);
}

// A vector holding one recognisable mesh, to see that a failed load leaves it alone.
inline std::vector<vek::FaceVertexMesh> Prefilled()
{
    std::vector<vek::FaceVertexMesh> meshes(1);
    meshes[0].AddPoint(vek::Point<float, 3>(-7.0f, 7.0f, -7.0f));
    return meshes;
}

inline bool IsPrefilled(const std::vector<vek::FaceVertexMesh>& i_meshes)
{
    return i_meshes.size() == 1 && i_meshes[0].GetNumPoints() == 1 && i_meshes[0].GetNumTriangles() == 0 &&
           i_meshes[0].GetPoint(0) == vek::Point<float, 3>(-7.0f, 7.0f, -7.0f);
}

// True when every directed edge is used exactly once and its reverse exactly once: a closed surface whose
// triangles all face the same way.
inline bool IsClosedAndConsistentlyOriented(const vek::FaceVertexMesh& i_mesh)
{
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> uses;
    for (std::size_t triangle = 0; triangle < i_mesh.GetNumTriangles(); ++triangle) {
        const vek::FaceVertexMesh::Triangle& corners = i_mesh.GetTriangle(triangle);
        for (std::size_t corner = 0; corner < 3; ++corner) {
            ++uses[{corners.GetVertexIndex(corner), corners.GetVertexIndex((corner + 1) % 3)}];
        }
    }
    for (const auto& edge : uses) {
        const auto reverse = uses.find({edge.first.second, edge.first.first});
        if (edge.second != 1 || reverse == uses.end() || reverse->second != 1) {
            return false;
        }
    }
    return !uses.empty();
}

// Points of the tetrahedron script, in ten-thousandths.
const TestSupport::Wqm::WqmMeshScript::Coordinates P1{0, 0, 0};
const TestSupport::Wqm::WqmMeshScript::Coordinates P2{0, 10000, 0};
const TestSupport::Wqm::WqmMeshScript::Coordinates P3{10000, 0, 0};
const TestSupport::Wqm::WqmMeshScript::Coordinates P4Delta{0, 0, 10000};

// Operation 1 (P1, P2, P3): the contour [P1, P2, P3] with P1 current.
inline TestSupport::Wqm::WqmMeshScript StartTriangle()
{
    TestSupport::Wqm::WqmMeshScript script;
    script.StartNewShell(P1, P2, P3);
    return script;
}

// Operations 1, 2, 3, 7: a closed tetrahedron.
inline TestSupport::Wqm::WqmMeshScript TetrahedronOperations()
{
    TestSupport::Wqm::WqmMeshScript script = StartTriangle();
    script.ExpandToNewPoint(P4Delta).ExpandToNextPoint().CloseContour();
    return script;
}

inline std::string TetrahedronCoding()
{
    return TetrahedronOperations().End().GetBytes();
}

} // namespace WqmTest
