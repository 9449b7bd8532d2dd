#pragma once

#include "Saving/Writers/ObjectWriter.h"
#include "Saving/Writers/internal/MeshWriting.h"

#include <memory>
#include <utility>

namespace Saving {
namespace Writers {

// Writes a surface object T (a Model::Dom::Surface): its document, then its mesh as a vertices and a triangles
// fragment under the ids of the mesh record, or carried over by name from the head revision. Geometry changed in
// this program gets new mesh ids from the model, so reuse by name never keeps stale geometry.
//
// Threads: write() runs on the save's worker thread while the document is locked against edits.
template <class T> class SurfaceWriter : public ObjectWriter<T>
{
public:
    static std::shared_ptr<SurfaceWriter> create(std::shared_ptr<T> object, std::shared_ptr<Context> context)
    {
        auto writer = std::make_shared<SurfaceWriter>(std::move(object), std::move(context));
        return writer->initialize() ? writer : nullptr;
    }

    SurfaceWriter(std::shared_ptr<T> object, std::shared_ptr<Context> context)
        : ObjectWriter<T>(std::move(object), std::move(context))
    {
    }

    // 2 × (vertices + triangles) of the mesh record, in 32-bit arithmetic.
    int calculateWorkSize() const override
    {
        return static_cast<int>(internal::meshWorkSize(this->getObject()->getSurfaceData()->getMesh()));
    }

    bool write() override
    {
        if (!ObjectWriter<T>::write())
            return false;
        if (internal::isCanceled(*this->getContext()))
            return false;
        return writeMeshes();
    }

    // The first mesh of the surface under its one mesh record; a surface without it fails with a warning.
    virtual bool writeMeshes()
    {
        const auto meshes = this->getObject()->getMeshes();
        if (meshes.empty() || !meshes.front()) {
            internal::warnMissingMesh(this->getObject()->getId().GetValue());
            return false;
        }
        return writeMesh(this->getObject()->getSurfaceData()->getMesh(), meshes.front());
    }

    bool writeMesh(const vantorel::Mesh& mesh, const std::shared_ptr<vek::FaceVertexMesh>& geometry)
    {
        return internal::writeMesh(*this->getContext(), mesh, geometry);
    }
};

} // namespace Writers
} // namespace Saving
