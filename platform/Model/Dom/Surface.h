#pragma once

#include "Model/Dom/ISurfaceDataProvider.h"
#include "Model/Dom/Object.h"
#include "ModelExport.h"
#include "VekMesh3D/FaceVertexMesh.h"
#include "VekMesh3D/ILayer3Vector3f.h"
#include "vek/math3d/Matrix.h"
#include "vek/math3d/Rect.h"

#include <QObject>

#include <memory>
#include <vector>

namespace vek {
class IGeometrySource;
}

namespace Model {
namespace Dom {

// A shown object with triangle meshes in its own coordinates and a transform that places them in the model.
//
// The transform lives in the stored object: setTransform writes it there through the data provider, marks the
// object modified for saving and emits transformChanged(new, old). A surface that depends on another one (an
// abutment on its implant, a restorative space on its screw) follows it: the parent's transformChanged reaches
// onParentTransformChanged, which applies the parent's change (new · old⁻¹) to this surface's transform.
//
// setMeshes takes the meshes, whether they have bad edges, one corner-normal layer per mesh and whether the
// geometry is new. Loading passes false: the meshes are those of the stored mesh records. Geometry made in this
// program (true) gets new mesh records, with fresh fragment ids and the new counts, so that saving stores it
// instead of keeping the fragments of the old ids, and the object counts as modified.
//
// Threads: loading builds surfaces and gives them their meshes on its pool threads, before they enter the
// document; from then on setters, slots and signals belong to the document's thread. Getters may be called from
// any thread.
class MODEL_EXPORT Surface : public Object
{
    Q_OBJECT

public:
    using Meshes = std::vector<std::shared_ptr<vek::FaceVertexMesh>>;
    using NormalLayers = std::vector<std::shared_ptr<vek::ILayer3Vector3f>>;
    using GeometrySources = std::vector<std::shared_ptr<vek::IGeometrySource>>;

    // A null provider is a broken invariant: the process aborts.
    explicit Surface(std::shared_ptr<ISurfaceDataProvider> provider);
    ~Surface() override;

    std::shared_ptr<ISurfaceDataProvider> getSurfaceData() const { return m_provider; }

    vek::Matrix<double> getTransform() const;
    virtual void setTransform(const vek::Matrix<double>& transform);

    Meshes getMeshes() const;
    NormalLayers getNormalLayers() const;
    bool hasBadEdges() const;
    // Refuses, with a warning and false, a list holding a null mesh. Missing normal layers are taken as empty.
    bool setMeshes(const Meshes& meshes, bool hasBadEdges, const NormalLayers& normals, bool isNewGeometry);

    // One triangle source per mesh, in mesh order, made by setMeshes. The render list draws and picks with the
    // mesh's corner normals (a mesh given without a layer that fits it gets the 30° sharp-edge normals of
    // loading); the other list, which the geometry slicer cuts, holds the same sources.
    GeometrySources getGeometrySources() const;
    GeometrySources getRenderGeometrySources() const;

    // The box of all mesh points in the surface's own coordinates; empty without points.
    vek::Rect<float, 3> getBounds() const;
    // True when the surface has triangles and every edge of every mesh is shared by exactly two triangles.
    bool isClosed() const;

    // Recomputes what is derived from the meshes (bounds, closedness); setMeshes calls it.
    virtual void updateMeshesData();

public slots:
    void onParentTransformChanged(const vek::Matrix<double>& newTransform, const vek::Matrix<double>& oldTransform);

signals:
    void transformChanged(const vek::Matrix<double>& newTransform, const vek::Matrix<double>& oldTransform);

private:
    std::shared_ptr<ISurfaceDataProvider> m_provider;
    Meshes m_meshes;
    NormalLayers m_normals;
    GeometrySources m_renderSources;
    bool m_hasBadEdges = false;
    vek::Rect<float, 3> m_bounds;
    bool m_isClosed = false;
};

} // namespace Dom
} // namespace Model
