#pragma once

#include "ViewPanesExport.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "Model/ObjectIndex.h"

namespace Model {
namespace Dom {
class Object;
}
} // namespace Model

namespace VekComponents {
class SliceSet;
}

namespace ViewPanes {

class HighlightableObjectsFilter;

namespace Overlay {

class ContoursCache;
class HighlightGroupDescription;
class ObjectOverlayItem;
class OverlayItem;

// Turns the objects of the opened document into the overlay presenters of one view, through factories
// registered per exact model class, and keeps them in step with the document: objects added and removed, shown
// and hidden, hovered. Presenters are not owned here: each lives in its object's attachment map under this
// manager's key ("OverlayPresenterManager=0x" and the manager's address), so it dies with its object and every
// view's presenter of an object can be found from the object. Each surface also gets one contour cache, shared
// by all views, with the frames of every slice of the view's slice set registered.
//
// The highlight filter, the hovering service, the object index and the geometry slicer must be in the objects
// pool before a manager is built (a missing one is fatal).
//
// Threads: GUI thread only.
class VIEWPANES_EXPORT OverlayPresenterManager : public QObject
{
    Q_OBJECT

public:
    using PresenterFactory = std::function<ObjectOverlayItem*(std::shared_ptr<Model::Dom::Object>)>;

    OverlayPresenterManager();
    // Removes this manager's presenters from the objects of the index; contour caches stay with their surfaces.
    ~OverlayPresenterManager() override;

    // Replaces a factory registered under the pointer. Surfaces of classes registered with synchronousContours
    // get contour caches that compute on demand; false takes the class out of that set.
    void registerPresenterFactory(const char* className, PresenterFactory factory, bool synchronousContours);
    // The factory's presenter for the object's exact class, or null.
    virtual ObjectOverlayItem* createPresenter(std::shared_ptr<Model::Dom::Object> object) const;

    // The object's presenter of this manager, or null. A null object is fatal.
    ObjectOverlayItem* findPresenter(std::shared_ptr<Model::Dom::Object> object) const;
    // The object's presenters of every manager, in key order. A null object is fatal.
    static std::vector<ObjectOverlayItem*> findPresenters(std::shared_ptr<Model::Dom::Object> object);
    // The surface's contour cache, made (with this manager's mode for the class) when it has none; null for
    // objects that are not surfaces.
    ContoursCache* getContoursCache(std::shared_ptr<Model::Dom::Object> object) const;

    void addPresenter(std::shared_ptr<Model::Dom::Object> object);
    void removePresenter(std::shared_ptr<Model::Dom::Object> object);
    void addContoursCache(std::shared_ptr<Model::Dom::Object> object);
    // Deletes the surface's contour cache and drops its geometry from the slicer's cache.
    void removeContoursCache(std::shared_ptr<Model::Dom::Object> object);

    // Takes effect at the next reloadItems.
    void setSliceSet(std::weak_ptr<VekComponents::SliceSet> sliceSet);
    // Makes every object's presenter again and registers the slices with every surface's contour cache.
    void reloadItems();

    const QString& getAttachmentKey() const { return m_attachmentKey; }
    const std::shared_ptr<HighlightGroupDescription>& getHoverGroup() const { return m_hoverGroup; }
    const std::shared_ptr<HighlightGroupDescription>& getSelectionGroup() const { return m_selectionGroup; }

    // The presenters that show together with the item's object (an implant, its abutment and restorative
    // space); empty for items of other kinds.
    std::vector<OverlayItem*> getDrawableAbutmentGroup(const OverlayItem& item) const;
    std::vector<OverlayItem*> getDrawableFixationScrewGroup(const OverlayItem& item) const;
    std::vector<OverlayItem*> getDrawableImplantGroup(const OverlayItem& item) const;
    std::vector<OverlayItem*> getDrawableRestorativeSpaceGroup(const OverlayItem& item) const;

public slots:
    void onObjectAdded(std::shared_ptr<Model::Dom::Object> object);
    void onObjectRemoved(std::shared_ptr<Model::Dom::Object> object);
    void onVisibilityChanged(bool visible);
    void onObjectHovered(std::shared_ptr<Model::Dom::Object> object);
    void onObjectUnhovered(std::shared_ptr<Model::Dom::Object> object);
    void onObjectSelected(std::shared_ptr<Model::Dom::Object> object);
    void onObjectDeselected(std::shared_ptr<Model::Dom::Object> object);

signals:
    void itemAdded(ObjectOverlayItem* item);
    void itemRemoved(ObjectOverlayItem* item);
    // For the specialised managers; this class never emits it.
    void objectsPositionsChanged();

private:
    void appendPresenter(std::vector<OverlayItem*>& group, const std::shared_ptr<Model::Dom::Object>& object) const;

    std::weak_ptr<VekComponents::SliceSet> m_sliceSet;
    std::map<const char*, PresenterFactory, std::less<const char*>> m_presenterFactories;
    std::set<const char*, std::less<const char*>> m_synchronousContourClasses;
    HighlightableObjectsFilter* m_highlightFilter;
    // Guarded: the destructor must not look services up, and the index may be gone by then.
    QPointer<Model::ObjectIndex> m_objectIndex;
    std::shared_ptr<HighlightGroupDescription> m_hoverGroup;
    std::shared_ptr<HighlightGroupDescription> m_selectionGroup;
    QString m_attachmentKey;
};

} // namespace Overlay
} // namespace ViewPanes
