#pragma once

#include "ClearanceExport.h"

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

namespace Model {
class Item;
namespace Dom {
class Surface;
}
} // namespace Model

namespace Clearance {

class CollisionsIndex;

// Keeps the collisions index equal to the set of intersecting safety-zone pairs of the open document: an object
// that can have zones gets them when it enters and is tracked from then on; when it enters or moves, its zones are
// tested against those of every other tracked object; when it leaves, its collisions leave the index. When an
// object's zones cannot be made the document is broken: the detector stops for good and asks, once, from the event
// loop, for the document to be closed as invalid.
//
// Threads: GUI thread.
class CLEARANCE_EXPORT CollisionsDetector : public QObject
{
public:
    // A null index is a broken invariant. Needs the document in the objects pool.
    explicit CollisionsDetector(std::shared_ptr<CollisionsIndex> index);
    ~CollisionsDetector() override;

    // Takes in every object already in the document; called once, on a new detector.
    void reload();

    void onObjectAdded(std::shared_ptr<Model::Item> item);
    void onObjectRemoved(std::shared_ptr<Model::Item> item);
    void onObjectTransformChanged();

    // Tests one tracked object against all others and brings the index up to date.
    void collide(std::shared_ptr<Model::Dom::Surface> object);

    // What closing the document as invalid does; run from the GUI thread's event loop. An empty function puts the
    // default back: the document controller of the shell's main controller, which must be published then, closes
    // the planning after telling the user.
    static void setCloseInvalidDocumentFunction(std::function<void()> function);

private:
    std::vector<std::weak_ptr<Model::Dom::Surface>> m_trackedObjects;
    std::shared_ptr<CollisionsIndex> m_index;
    bool m_stopped = false;
};

} // namespace Clearance
