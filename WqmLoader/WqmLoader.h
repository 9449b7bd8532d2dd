#pragma once

#include "WqmLoader/WqmLoadError.h"
#include "WqmLoaderExport.h"

#include "VekMesh3D/FaceVertexMesh.h"
#include "VekUtility/BinaryReader.h"
#include "VekUtility/CyclicIterator.h"

#include <array>
#include <cstdint>
#include <istream>
#include <list>
#include <string>
#include <vector>

namespace vantorel {

// Reads implant mesh files (".wqm"): a mark, then an enciphered stream holding a compressed sequence of chunks;
// each mesh chunk carries an advancing-front coding of one triangle mesh. The decoder keeps closed loops of point
// indices (contours) that border the surface decoded so far, and each operation attaches one triangle to the edge
// from the current point C to its successor N on the current contour.
// Threads: Load keeps all its state to itself; several files may be read at once on different threads.
class WQMLOADER_EXPORT WqmLoader
{
public:
    // On success replaces the contents of o_meshes by one mesh per mesh chunk in file order; on failure leaves
    // them as they were. Standard runtime errors while decoding give BadFormat; other exceptions (invalid
    // arguments, out of memory) reach the caller. The stream is only borrowed.
    static WqmLoadError Load(std::vector<vek::FaceVertexMesh>& o_meshes, std::istream& io_stream,
                             std::string i_password);

private:
    using Triangle = std::array<std::uint32_t, 3>;
    using Contour = std::list<std::uint32_t>;
    using Contours = std::list<Contour>;
    using ContourPosition = vek::cyclic_iterator<Contours>;
    using PointPosition = vek::cyclic_iterator<Contour>;

    struct IndexedPoint
    {
        Triangle triangle;
        ContourPosition contour;
        PointPosition point;
    };

    explicit WqmLoader(std::istream& io_stream);

    std::vector<vek::FaceVertexMesh> Load();
    void LoadMesh(unsigned int i_bodyLength);
    void LoadMeshData();

    void ShiftCurrentEdge();
    Triangle StartNewShell();
    Triangle ExpandToNewPoint(unsigned short i_operation);
    Triangle ExpandToNextPoint();
    Triangle ExpandToPreviousPoint();
    Triangle ExpandToPointOnContour();
    Triangle ExpandToPointOnBorder();
    Triangle CloseContour();

    float ReadCoordinate(unsigned int i_byteCount);
    IndexedPoint ExpandToIndexedPoint();

    void SpendWalk(std::uint64_t i_steps);
    void RequireCurrentContour() const;
    void RequireMeshPoint(std::uint32_t i_index) const;

    vek::BinaryReader m_reader;
    vek::FaceVertexMesh m_mesh;
    Contours m_contours;
    // Meaningful only while m_contours is not empty.
    ContourPosition m_currentContour;
    PointPosition m_currentPoint;
    // Steps along the front that operations may still take; each triangle adds to it, so the work stays
    // linear in the file.
    std::uint64_t m_walkBudget;
};

} // namespace vantorel
