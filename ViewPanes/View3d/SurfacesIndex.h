#pragma once

#include "Model/Index.h"
#include "ViewPanesExport.h"

#include <QObject>

#include <memory>

namespace Model {
class ObjectIndex;
namespace Dom {
class Object;
class Surface;
} // namespace Dom
} // namespace Model

namespace ViewPanes {
namespace View3d {

// The document's surfaces, followed through the document's object index: added and removed announce each surface
// that enters or leaves it; objects that are not surfaces are ignored. reload() announces every surface again.
//
// Threads: the UI thread.
class VIEWPANES_EXPORT SurfacesIndex : public QObject, public Model::Index<Model::Dom::Surface>
{
    Q_OBJECT

public:
    explicit SurfacesIndex(Model::ObjectIndex& index);
    ~SurfacesIndex() override;

    void onObjectAdded(std::shared_ptr<Model::Dom::Object> object);
    void onObjectRemoved(std::shared_ptr<Model::Dom::Object> object);
    // Forgets every surface without removed signals, then adds those of the object index: added once for each.
    void reload();

signals:
    void added(std::shared_ptr<Model::Dom::Surface> surface);
    void removed(std::shared_ptr<Model::Dom::Surface> surface);

private:
    Model::ObjectIndex& m_index;
};

} // namespace View3d
} // namespace ViewPanes
