/*
 * Stands in for a triangle container in tests: it stores each batch of points and index triples it
 * is handed, so that two runs can be compared call by call, and it throws on single triangles,
 * fans and strips.
 */
#pragma once

#include "vek/isosurfacing/ITriangleContainer.h"

#include <stdexcept>
#include <vector>

namespace IsosurfacingTests {

// Keeps every AddTriangles call as it came; the other kinds of call are not expected from the extractors.
class RecordingContainer : public vek::ITriangleContainer
{
public:
    struct Call
    {
        std::vector<vek::Point<double, 3>> points;
        std::vector<std::array<std::size_t, 3>> triangles;
    };

    std::vector<Call> calls;

protected:
    void AddTriangle_(const std::array<vek::Point<double, 3>, 3>&) override { Unexpected(); }
    void AddTriangles_(const std::vector<vek::Point<double, 3>>& i_points,
                       const std::vector<std::array<std::size_t, 3>>& i_triangles) override
    {
        // Both vectors are copied, so a record stays valid after the caller changes or frees its
        // buffers.
        calls.push_back({i_points, i_triangles});
    }
    void AddTriangleFan_(const std::vector<vek::Point<double, 3>>&, TriangleFanStatus) override { Unexpected(); }
    void AddTriangleStrip_(const std::vector<vek::Point<double, 3>>&) override { Unexpected(); }

private:
    static void Unexpected() { throw std::logic_error("unexpected kind of container call"); }
};

} // namespace IsosurfacingTests
