#pragma once

#include "ClearanceExport.h"
#include "Model/Dom/Surface.h"

#include <QObject>

#include <cstdint>
#include <memory>

namespace vek {
class FaceVertexMesh;
}

namespace Clearance {

// The closed mesh around a screw or a nerve that other objects must keep clear of. A zone is a surface of its own,
// red and 30 % opaque, placed by its owner's transform: it follows every move of its owner and is shown only while
// its owner is visible and at least one show request (incrementVisibility) is outstanding.
//
// The mesh, its triangle octree and its unit-cube transform are built once, at construction, so intersects only
// composes one relative transform.
//
// Threads: GUI thread, with the document's objects.
class CLEARANCE_EXPORT SafetyZone : public Model::Dom::Surface
{
    Q_OBJECT

public:
    // The mesh is given in the owner's own coordinates. An empty or expired owner is a broken invariant; an empty
    // mesh throws std::invalid_argument.
    SafetyZone(std::weak_ptr<Model::Dom::Surface> object, std::shared_ptr<vek::FaceVertexMesh> mesh);
    ~SafetyZone() override;

    // The argument is ignored: the zone is visible exactly when its owner is and the count is above 0.
    void setVisible(bool visible) override;

    std::weak_ptr<Model::Dom::Surface> getObject() const;

    void incrementVisibility();
    // A count of 0 is a broken invariant: show and hide requests come in pairs.
    void decrementVisibility();

    // Whether the two zones, each placed by its own transform, meet. Throws std::domain_error when either
    // transform cannot be inverted.
    bool intersects(const SafetyZone& other) const;

private:
    std::int32_t m_visibilityCount = 0;
};

} // namespace Clearance
