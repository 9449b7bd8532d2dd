/*
 * Turns an STL or OBJ file into one FaceVertexMesh. The extension picks the reader, and a reader
 * answers a file it rejects with a null pointer. The OBJ path gathers points, texture coordinates
 * and triangles in local vectors, then fills the mesh, and touches the layer container last, so
 * that a rejected file leaves it unchanged.
 */
#include "VekMesh3D/FileToFaceVertexMesh.h"

#include "VekMesh3D/FaceVertexMesh.h"
#include "VekMesh3D/MeshLayerContainer.h"
#include "VekMesh3D/TIndexedLayer.h"

#include <tiny_obj_loader.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

namespace vek {

namespace {

// Returns the part from the last dot on, dot included, in lower case: "a/Part.STL" gives ".stl". A
// dot before the last slash belongs to a folder name, so "v1.2/part" gives an empty string.
std::string LowerExtension(std::string const& i_path)
{
    std::size_t const dot = i_path.find_last_of('.');
    std::size_t const slash = i_path.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string extension = i_path.substr(dot);
    // tolower is defined for unsigned char values and EOF, while a plain char may be negative;
    // hence the unsigned parameter.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char i_char) { return static_cast<char>(std::tolower(i_char)); });
    return extension;
}

std::shared_ptr<FaceVertexMesh> ReadStl(std::ifstream& io_file, EVertexAdderMode i_mode)
{
    // Loading and conversion both sit inside the try, so a runtime_error from either becomes a
    // null result; other exception types pass through.
    try {
        STLLoader const loader(io_file);
        return std::make_shared<FaceVertexMesh>(ToFaceVertexMesh(loader, i_mode));
    } catch (std::runtime_error const&) {
        return nullptr;
    }
}

std::shared_ptr<FaceVertexMesh> ReadObj(std::ifstream& io_file, MeshLayerContainer& io_layers, EVertexAdderMode i_mode)
{
    tinyobj::attrib_t attributes;
    std::vector<tinyobj::shape_t> shapes;
    std::vector<tinyobj::material_t> materials;
    std::string warnings;
    std::string errors;
    // No material reader: a file names no other file that would be opened.
    if (!tinyobj::LoadObj(&attributes, &shapes, &materials, &warnings, &errors, &io_file, nullptr, true))
        return nullptr;

    std::size_t const positionCount = attributes.vertices.size() / 3;
    std::size_t const texCoordCount = attributes.texcoords.size() / 2;
    bool const textured = texCoordCount > 0;
    std::vector<Point<float, 3>> points;
    std::vector<Vector<float, 2>> texCoords;
    std::vector<FaceVertexMesh::Triangle> triangles;
    // The point already made for a position and texture coordinate pair; used in
    // MergeEqualPositions mode only.
    std::map<std::pair<int, int>, std::uint32_t> merged;

    // Returns the mesh point for one face corner, making it when needed. points and texCoords grow
    // together here, so entry i of the later layer belongs to point i. When merging, position 5
    // used with texture coordinates 2 and 7 becomes two points, while a second use of 5 with 2
    // returns the index of the first.
    auto const addCorner = [&](tinyobj::index_t const& i_index) -> std::uint32_t {
        if (i_index.vertex_index < 0 || static_cast<std::size_t>(i_index.vertex_index) >= positionCount)
            throw std::out_of_range("vertex index");
        // A negative value means that the corner names no texture coordinate. It then gets (0, 0),
        // but its key keeps it apart from corners that do name one.
        int const texCoord = textured ? i_index.texcoord_index : -1;
        if (texCoord >= 0 && static_cast<std::size_t>(texCoord) >= texCoordCount)
            throw std::out_of_range("texture coordinate index");
        std::pair<int, int> const key(i_index.vertex_index, texCoord);
        if (i_mode == MergeEqualPositions) {
            auto const found = merged.find(key);
            if (found != merged.end())
                return found->second;
        }
        std::size_t const v = static_cast<std::size_t>(i_index.vertex_index);
        points.emplace_back(attributes.vertices[3 * v], attributes.vertices[3 * v + 1], attributes.vertices[3 * v + 2]);
        if (textured) {
            std::size_t const t = texCoord >= 0 ? static_cast<std::size_t>(texCoord) : 0;
            texCoords.push_back(texCoord >= 0
                                    ? Vector<float, 2>(attributes.texcoords[2 * t], attributes.texcoords[2 * t + 1])
                                    : Vector<float, 2>(0.0f, 0.0f));
        }
        std::uint32_t const index = static_cast<std::uint32_t>(points.size() - 1);
        if (i_mode == MergeEqualPositions)
            merged.emplace(key, index);
        return index;
    };

    // A corner index out of range and an index list shorter than the face sizes call for (at()
    // below) both arrive as out_of_range, and either rejects the whole file.
    try {
        for (tinyobj::shape_t const& shape : shapes) {
            std::size_t offset = 0;
            for (unsigned char const corners : shape.mesh.num_face_vertices) {
                if (corners == 3) {
                    std::uint32_t const a = addCorner(shape.mesh.indices.at(offset));
                    std::uint32_t const b = addCorner(shape.mesh.indices.at(offset + 1));
                    std::uint32_t const c = addCorner(shape.mesh.indices.at(offset + 2));
                    triangles.emplace_back(a, b, c);
                }
                // Faces that are skipped must be stepped over too, or the faces after them would
                // read the wrong corners.
                offset += corners;
            }
        }
    } catch (std::out_of_range const&) {
        return nullptr;
    }
    if (triangles.empty())
        return nullptr;

    auto p_mesh = std::make_shared<FaceVertexMesh>();
    // The mesh is still empty, so the indices counted from the local vector are already its own.
    p_mesh->Append(std::move(points), std::move(triangles));
    if (textured) {
        auto p_layer = std::make_shared<TIndexedLayer<Vector<float, 2>>>(texCoords.size());
        for (std::size_t i = 0; i < texCoords.size(); ++i)
            p_layer->SetValueAt(i, texCoords[i]);
        io_layers.AddTwoComponentLayer("TexCoords1", std::move(p_layer));
    }
    return p_mesh;
}

} // namespace

std::shared_ptr<FaceVertexMesh> FileToFaceVertexMesh(std::string const& i_path, MeshLayerContainer& io_layers,
                                                     EVertexAdderMode i_mode)
{
    std::string const extension = LowerExtension(i_path);
    if (extension != ".stl" && extension != ".obj")
        return nullptr;
    std::ifstream file(i_path, std::ios::binary);
    if (!file)
        return nullptr;
    return extension == ".stl" ? ReadStl(file, i_mode) : ReadObj(file, io_layers, i_mode);
}

} // namespace vek
