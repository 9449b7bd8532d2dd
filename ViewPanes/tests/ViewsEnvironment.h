#pragma once

#include "Core/ObjectsPool.h"
#include "Model/Document.h"
#include "Model/ObjectIndex.h"
#include "Model/Selection/HoveringService.h"
#include "Model/Selection/SelectionService.h"
#include "VekComponents/GeometrySlicer.h"
#include "ViewPanes/Cursors.h"
#include "ViewPanes/CursorsCache.h"
#include "ViewPanes/HighlightableObjectsFilter.h"

#include <QObject>

#include <memory>
#include <vector>

namespace ViewPanesTests {

// The services the views find in the objects pool, published for one test and taken out again: the document,
// its object index, the selection and hovering services, the highlight filter, the filled cursors cache and the
// geometry slicer. The task manager is the test's own (TestSupport::PublishedTaskManager).
class ViewsEnvironment
{
public:
    ViewsEnvironment()
    {
        publish(&document);
        publish(objectIndex.get());
        publish(selection.get());
        publish(hovering.get());
        publish(filter.get());
        publish(cursors.get());
        publish(slicer.get());
        ViewPanes::Cursors::initialize();
    }
    ~ViewsEnvironment()
    {
        for (auto published = m_published.rbegin(); published != m_published.rend(); ++published)
            Core::ObjectsPool::getInstance().erase(*published);
    }
    ViewsEnvironment(const ViewsEnvironment&) = delete;
    ViewsEnvironment& operator=(const ViewsEnvironment&) = delete;

    // Takes a service out of the pool, as a workspace reset does.
    void erase(QObject* service) { Core::ObjectsPool::getInstance().erase(service); }

    Model::Document document;
    const std::unique_ptr<Model::ObjectIndex> objectIndex = std::make_unique<Model::ObjectIndex>(document.getIndex());
    const std::unique_ptr<Model::Selection::SelectionService> selection =
        std::make_unique<Model::Selection::SelectionService>(*objectIndex);
    const std::unique_ptr<Model::Selection::HoveringService> hovering =
        std::make_unique<Model::Selection::HoveringService>(*objectIndex);
    const std::unique_ptr<ViewPanes::HighlightableObjectsFilter> filter =
        std::make_unique<ViewPanes::HighlightableObjectsFilter>();
    const std::unique_ptr<ViewPanes::CursorsCache> cursors = std::make_unique<ViewPanes::CursorsCache>();
    const std::unique_ptr<VekComponents::GeometrySlicer> slicer = std::make_unique<VekComponents::GeometrySlicer>();

private:
    template <class T> void publish(T* service)
    {
        Core::ObjectsPool::getInstance().add(service, QString::fromLatin1(T::staticMetaObject.className()), false);
        m_published.push_back(service);
    }

    std::vector<QObject*> m_published;
};

} // namespace ViewPanesTests
