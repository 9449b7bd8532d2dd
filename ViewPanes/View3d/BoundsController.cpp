/*
 * Keeps the navigation box of the 3D pane by merging two boxes, one read from the scene tree and
 * one built from measurement end points. Document and measurement signals change the measurement
 * box, and the scene listener rereads the scene box; these handlers then call emitBoundsChanged,
 * which compares both with the last emitted pair, rebuilds m_3dBounds and signals. Because
 * get3dBounds returns the stored m_3dBounds, a handler that changes a box must end in that call.
 */
#include "ViewPanes/View3d/BoundsController.h"

#include "Core/ObjectsPool.h"
#include "Model/Document.h"
#include "Model/Dom/DistanceMeasurement3D.h"
#include "Model/Dom/Scan.h"
#include "vek/gfx/Event.h"
#include "vek/gfx/scenegraph/Node.h"
#include "vek/imaging/IRegularImageBlock.h"
#include "vek/math3d/Matrix.h"
#include "vek/view3d/View3D.h"

namespace ViewPanes {
namespace View3d {

namespace {

Model::Document& boundsDocument()
{
    return *Core::ObjectsPool::getInstance().find<Model::Document>(true);
}

// Class names are compared as pointers, which matches exactly this class: an object of a subclass
// has its own meta-object name and gives nullptr, as does a null object.
Model::Dom::DistanceMeasurement3D* asMeasurement3D(QObject* object)
{
    if (!object || object->metaObject()->className() != Model::Dom::DistanceMeasurement3D::staticMetaObject.className())
        return nullptr;
    return static_cast<Model::Dom::DistanceMeasurement3D*>(object);
}

// Both empty, or both filled with the same six values.
bool sameBox(const vek::Rect<float, 3>& a, const vek::Rect<float, 3>& b)
{
    if (a.IsEmpty() || b.IsEmpty())
        return a.IsEmpty() && b.IsEmpty();
    return a == b;
}

vek::Rect<double, 3> toDouble(const vek::Rect<float, 3>& box)
{
    const vek::Point<float, 3>& origin = box.GetOrigin();
    const vek::Vector<float, 3>& extent = box.GetExtent();
    return vek::Rect<double, 3>(vek::Point<double, 3>(origin[0], origin[1], origin[2]),
                                vek::Vector<double, 3>(extent[0], extent[1], extent[2]));
}

} // namespace

BoundsController::BoundsController(vek::view3d::View3D& view)
    : m_view(view), m_listener(std::make_unique<vek::EventListener<BoundsController>>(this))
{
    m_sceneBounds = readSceneBounds();
    m_3dBounds = m_sceneBounds;

    Model::DocumentIndex& index = boundsDocument().getIndex();
    connect(&index, &Model::DocumentIndex::added, this, &BoundsController::onObjectAdded);
    connect(&index, &Model::DocumentIndex::removed, this, &BoundsController::onObjectRemoved);
    // Measurements already in the document take the same path as later ones. Signals emitted
    // during this loop reach no one, since no receiver can have connected yet.
    for (const std::shared_ptr<Model::Item>& item : index)
        if (asMeasurement3D(item.get()))
            onObjectAdded(item);

    // Without a root there is no subscription, and the scene box is then read again only inside
    // emitBoundsChanged.
    if (const std::shared_ptr<vek::scenegraph::Node> root = m_view.GetSceneTree()) {
        m_listener->StartListening(root->SubtreeVisualsChangedEvent(), &BoundsController::onVekSubtreeVisualsChanged);
        m_listenedRoot = root;
    }
}

BoundsController::~BoundsController()
{
    if (const std::shared_ptr<vek::scenegraph::Node> root = m_listenedRoot.lock())
        m_listener->StopListening(root->SubtreeVisualsChangedEvent());
    m_listener.reset();
}

vek::Rect<double, 3> BoundsController::get3dBounds() const
{
    return toDouble(m_3dBounds);
}

vek::Rect<double, 3> BoundsController::getScanBounds() const
{
    // Only the first scan counts: if it has no image block the loop stops and the 3D bounds are
    // returned, even if a later scan has one.
    for (const std::shared_ptr<Model::Item>& item : boundsDocument().getIndex()) {
        if (item->getClassName() != Model::Dom::Scan::staticMetaObject.className())
            continue;
        const auto scan = std::static_pointer_cast<Model::Dom::Scan>(item);
        const std::shared_ptr<vek::IRegularImageBlock> block = scan->getImageBlock();
        if (!block)
            break;
        return vek::Rect<double, 3>(scan->getPhysicalOrigin(), block->GetPhysicalBounds().GetExtent());
    }
    return get3dBounds();
}

void BoundsController::onObjectAdded(std::shared_ptr<Model::Item> item)
{
    Model::Dom::DistanceMeasurement3D* measurement = asMeasurement3D(item.get());
    if (!measurement)
        return;
    // Connected for hidden measurements too, so that showing one later reaches
    // onVisibilityChanged. UniqueConnection keeps a repeated call for the same object from
    // doubling the connections, and adding the same points twice leaves the box as it is.
    connect(measurement, &Model::Dom::DistanceMeasurement::pointChanged, this,
            &BoundsController::onMeasurementPointChanged, Qt::UniqueConnection);
    if (measurement->isVisible()) {
        addBoundsPoint(measurement->getPoint(0).position);
        addBoundsPoint(measurement->getPoint(1).position);
    }
    connect(measurement, &Model::Dom::Object::visibilityChanged, this, &BoundsController::onVisibilityChanged,
            Qt::UniqueConnection);
    emitBoundsChanged();
}

void BoundsController::onObjectRemoved(std::shared_ptr<Model::Item> item)
{
    Model::Dom::DistanceMeasurement3D* measurement = asMeasurement3D(item.get());
    if (!measurement)
        return;
    disconnect(measurement, &Model::Dom::DistanceMeasurement::pointChanged, this,
               &BoundsController::onMeasurementPointChanged);
    if (measurement->isVisible()) {
        removeBoundsPoint(measurement->getPoint(0).position);
        removeBoundsPoint(measurement->getPoint(1).position);
    }
    disconnect(measurement, &Model::Dom::Object::visibilityChanged, this, &BoundsController::onVisibilityChanged);
    emitBoundsChanged();
}

// The slot does not get the old position, so the measurement box is rebuilt from the document's
// index. A hidden measurement adds nothing to it.
void BoundsController::onMeasurementPointChanged()
{
    recalculateAdditional3dBounds();
    emitBoundsChanged();
}

void BoundsController::onVisibilityChanged()
{
    // sender() is null when the slot is called directly, and then no point is added or removed.
    if (Model::Dom::DistanceMeasurement3D* measurement = asMeasurement3D(sender())) {
        const vek::Point<double, 3> first = measurement->getPoint(0).position;
        const vek::Point<double, 3> second = measurement->getPoint(1).position;
        if (measurement->isVisible()) {
            addBoundsPoint(first);
            addBoundsPoint(second);
        } else {
            removeBoundsPoint(first);
            removeBoundsPoint(second);
        }
    }
    emitBoundsChanged();
}

void BoundsController::emitBoundsChanged()
{
    if (sameBox(m_sceneBounds, m_lastEmittedSceneBounds) && sameBox(m_additionalBounds, m_lastEmittedAdditionalBounds))
        return;
    m_3dBounds = vek::Rect<float, 3>();
    // A scene that was empty at the last read may have content by now, so it gets another look
    // before the measurement box alone is used.
    if (m_sceneBounds.IsEmpty())
        m_sceneBounds = readSceneBounds();
    if (m_sceneBounds.IsEmpty()) {
        if (!m_additionalBounds.IsEmpty())
            m_3dBounds = m_additionalBounds;
    } else {
        // The scene bounds are in the root's own coordinates; the measurement points are world points already.
        m_3dBounds = m_sceneBounds;
        // The transform goes on the copy, since m_sceneBounds has to stay in root coordinates for
        // the next comparison. With a scene box from 0 to 10 on x, a root shifted by 5 and
        // measurement points at 12 and 20, the copy becomes 5 to 15 and the result 5 to 20.
        if (const std::shared_ptr<vek::scenegraph::Node> root = m_view.GetSceneTree())
            m_3dBounds.Transform(root->GetTransform());
        m_3dBounds += m_additionalBounds;
    }
    // Recorded before the signal, so a slot that leads back here with unchanged boxes returns at
    // the comparison and does not signal again.
    m_lastEmittedSceneBounds = m_sceneBounds;
    m_lastEmittedAdditionalBounds = m_additionalBounds;
    emit boundsChanged(toDouble(m_3dBounds));
}

void BoundsController::addBoundsPoint(const vek::Point<double, 3>& point)
{
    m_additionalBounds +=
        vek::Point<float, 3>(static_cast<float>(point[0]), static_cast<float>(point[1]), static_cast<float>(point[2]));
}

void BoundsController::removeBoundsPoint(const vek::Point<double, 3>& point)
{
    const vek::Point<float, 3>& origin = m_additionalBounds.GetOrigin();
    const vek::Vector<float, 3>& extent = m_additionalBounds.GetExtent();
    bool onFace = false;
    for (int axis = 0; axis < 3; ++axis) {
        const double low = origin[axis];
        const double high = static_cast<double>(origin[axis] + extent[axis]);
        if (point[axis] == low || point[axis] == high)
            onFace = true;
    }
    if (onFace)
        recalculateAdditional3dBounds();
}

// Rebuilding from empty is what lets the box shrink, because addBoundsPoint can only grow it. With
// no visible measurement it stays empty.
void BoundsController::recalculateAdditional3dBounds()
{
    m_additionalBounds = vek::Rect<float, 3>();
    for (const std::shared_ptr<Model::Item>& item : boundsDocument().getIndex()) {
        Model::Dom::DistanceMeasurement3D* measurement = asMeasurement3D(item.get());
        if (!measurement || !measurement->isVisible())
            continue;
        addBoundsPoint(measurement->getPoint(0).position);
        addBoundsPoint(measurement->getPoint(1).position);
    }
}

void BoundsController::onVekSubtreeVisualsChanged(const vek::scenegraph::Node&,
                                                  const std::shared_ptr<vek::scenegraph::Node>&)
{
    m_sceneBounds = readSceneBounds();
    emitBoundsChanged();
}

vek::Rect<float, 3> BoundsController::readSceneBounds() const
{
    const std::shared_ptr<vek::scenegraph::Node> root = m_view.GetSceneTree();
    return root ? root->GetBounds() : vek::Rect<float, 3>();
}

} // namespace View3d
} // namespace ViewPanes
