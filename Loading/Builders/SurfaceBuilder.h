#pragma once

#include "Loading/Builders/ObjectBuilder.h"
#include "Loading/Builders/internal/MeshDecoding.h"
#include "Loading/Builders/internal/WorkSize.h"

#include "Model/Dom/Surface.h"
#include "Model/Dom/SurfaceDataProvider.h"
#include "ProjectSchema/Mesh.h"

#include <cstdint>
#include <memory>
#include <utility>

namespace Loading {
namespace Builders {

// The builder of a stored surface: the object builder's steps, then the surface's mesh decoded from its vertex and
// triangle fragments, with corner normals and, for the classes the document builder names, the bad-edge check.
// Its work size is what decoding reports: V + 2T, and T more with the bad-edge check.
//
// Threads: as every builder (Builders/Builder.h).
template <class ObjectType> class SurfaceBuilder : public ObjectBuilder<ObjectType>
{
public:
    static std::shared_ptr<SurfaceBuilder> create(const vek::xstring& id, std::shared_ptr<Context> context)
    {
        return createInitialized<SurfaceBuilder>(id, std::move(context));
    }

    using ObjectBuilder<ObjectType>::ObjectBuilder;

    int calculateWorkSize() const override
    {
        const auto provider = Model::Dom::createSurfaceDataProvider(this->getDataObject());
        return internal::toWorkSize(meshWork(provider->getMesh()));
    }

    bool build() override
    {
        ObjectBuilder<ObjectType>::build();
        if (this->isCanceled())
            return false;
        return buildMeshes();
    }

    virtual bool buildMeshes()
    {
        const vantorel::Mesh& description = this->getDomObject()->getSurfaceData()->getMesh();
        std::shared_ptr<vek::FaceVertexMesh> mesh;
        std::shared_ptr<vek::ILayer3Vector3f> normals;
        bool hasBadEdges = false;
        if (!buildMesh(description, mesh, normals, hasBadEdges))
            return false;
        return this->getDomObject()->setMeshes({mesh}, hasBadEdges, {normals}, false);
    }

    bool getCheckBadEdges() const { return m_checkBadEdges; }
    void setCheckBadEdges(bool checkBadEdges) { m_checkBadEdges = checkBadEdges; }

protected:
    // Units that decoding one mesh of this builder reports.
    std::uint64_t meshWork(const vantorel::Mesh& description) const
    {
        const std::uint64_t triangles = description.TrianglesCount;
        std::uint64_t units =
            internal::saturatingAdd(description.VerticesCount, internal::saturatingMultiply(triangles, 2));
        if (m_checkBadEdges)
            units = internal::saturatingAdd(units, triangles);
        return units;
    }

    bool buildMesh(const vantorel::Mesh& description, std::shared_ptr<vek::FaceVertexMesh>& mesh,
                   std::shared_ptr<vek::ILayer3Vector3f>& normals, bool& hasBadEdges)
    {
        return internal::buildMesh(
            *this->getContext(), description, mesh, normals, hasBadEdges, m_checkBadEdges,
            [this](std::uint64_t units) {
                this->advanceProgress(units);
                return !this->isCanceled();
            },
            [this] { return this->getDomObject()->getName(); });
    }

private:
    bool m_checkBadEdges = false;
};

} // namespace Builders
} // namespace Loading
