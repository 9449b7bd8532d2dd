/*
 * Runs the start and stop of the pane library's shared services. Starting fills the objects pool,
 * hooks the document's closed signal, registers highlightable classes with the filter just
 * published, and loads the cursors before reporting success. Stopping erases the same services by
 * the class names they were published under. The closed handler may still fire after that, so it
 * looks the slicer up afresh and accepts its absence.
 */
#include "ViewPanes/ViewPanesModule.h"

#include "Core/Initializer.h"
#include "Core/Invokator.h"
#include "Core/ObjectsPool.h"
#include "Logger/Log.h"
#include "Model/Document.h"
#include "Model/Dom/Abutment.h"
#include "Model/Dom/DistanceMeasurement2D.h"
#include "Model/Dom/DistanceMeasurement3D.h"
#include "Model/Dom/FixationScrew.h"
#include "Model/Dom/Implant.h"
#include "Model/Dom/RestorativeSpace.h"
#include "VekComponents/GeometrySlicer.h"
#include "ViewPanes/CreationToolFactory.h"
#include "ViewPanes/Cursors.h"
#include "ViewPanes/CursorsCache.h"
#include "ViewPanes/HighlightableObjectsFilter.h"
#include "ViewPanes/ObjectToolFactory.h"

#include <QPointer>

namespace {

// Publishes a new T unless the pool holds one already; the pool owns what it gets.
template <class T> void publishUnlessPresent()
{
    Core::ObjectsPool& pool = Core::ObjectsPool::getInstance();
    // The meta-object's class name is the pool key; eraseService builds the same key, so the two
    // must stay in step.
    const QString name = QString::fromLatin1(T::staticMetaObject.className());
    if (pool.find(name, false))
        return;
    auto* service = new T;
    // Ownership passes to the pool only when add succeeds; on failure the new object is still ours
    // and is deleted.
    if (!pool.add(Core::ObjectsPool::Entry(service, service), name, true))
        delete service;
}

template <class T> void eraseService()
{
    Core::ObjectsPool& pool = Core::ObjectsPool::getInstance();
    // A service that is absent is skipped, so stopping works even if some were never published.
    if (QObject* service = pool.find(QString::fromLatin1(T::staticMetaObject.className()), false))
        pool.erase(service);
}

} // namespace

ViewPanesModule::ViewPanesModule()
{
    // Paired with the uninitialize call in the destructor, so the registration lasts as long as
    // the module object.
    Core::getInitializer<ViewPanesModule>().initialize(true);
}

ViewPanesModule::~ViewPanesModule()
{
    Core::getInitializer<ViewPanesModule>().uninitialize();
}

void ViewPanesModule::onStart(Core::FinishedFunction finished)
{
    LOGGER_INFO("ViewPanesModule", "starting.");
    // Publishing comes first because the mandatory filter lookup further down relies on it.
    publishUnlessPresent<ViewPanes::CreationToolFactory>();
    publishUnlessPresent<ViewPanes::CursorsCache>();
    publishUnlessPresent<ViewPanes::HighlightableObjectsFilter>();
    publishUnlessPresent<ViewPanes::ObjectToolFactory>();
    publishUnlessPresent<VekComponents::GeometrySlicer>();

    Core::ObjectsPool& pool = Core::ObjectsPool::getInstance();
    auto* document = pool.find<Model::Document>(true);
    // Queued delivery runs the slot from the event loop, after the code emitting closed has moved
    // on. Unique delivery keeps a second start from connecting twice, which would clear the cache
    // twice per close. Combining the two flags yields an integer type, hence the cast.
    connect(document, &Model::Document::closed, this, &ViewPanesModule::onDocumentClosed,
            static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::UniqueConnection));

    auto* filter = pool.find<ViewPanes::HighlightableObjectsFilter>(true);
    // Classes are registered by name; ViewOrdinaryTool consults this filter before it hovers or
    // selects, so a class left out here would be treated as background by drag tools.
    filter->setHighlightable(Model::Dom::Abutment::staticMetaObject.className(), true);
    filter->setHighlightable(Model::Dom::DistanceMeasurement2D::staticMetaObject.className(), true);
    filter->setHighlightable(Model::Dom::DistanceMeasurement3D::staticMetaObject.className(), true);
    filter->setHighlightable(Model::Dom::FixationScrew::staticMetaObject.className(), true);
    filter->setHighlightable(Model::Dom::Implant::staticMetaObject.className(), true);
    filter->setHighlightable(Model::Dom::RestorativeSpace::staticMetaObject.className(), true);

    ViewPanes::Cursors::initialize();
    LOGGER_INFO("ViewPanesModule", "started.");
    finished(true);
}

void ViewPanesModule::onRestart(Core::FinishedFunction finished)
{
    // Services, connection and filter entries from the start stay in place, so there is nothing to
    // rebuild.
    LOGGER_INFO("ViewPanesModule", "restarting.");
    LOGGER_INFO("ViewPanesModule", "restarted.");
    finished(true);
}

void ViewPanesModule::onStop()
{
    LOGGER_INFO("ViewPanesModule", "stopping.");
    eraseService<ViewPanes::CreationToolFactory>();
    eraseService<ViewPanes::CursorsCache>();
    eraseService<ViewPanes::HighlightableObjectsFilter>();
    eraseService<ViewPanes::ObjectToolFactory>();
    eraseService<VekComponents::GeometrySlicer>();
    LOGGER_INFO("ViewPanesModule", "stopped.");
}

void ViewPanesModule::onDocumentClosed()
{
    auto* slicer = Core::ObjectsPool::getInstance().find<VekComponents::GeometrySlicer>(false);
    // Stopping does not disconnect the document, so a close after onStop arrives here with no
    // slicer in the pool.
    if (!slicer)
        return;
    // The slicer's cache may be dropped on the GUI thread only; the guard covers a slicer erased meanwhile.
    QPointer<VekComponents::GeometrySlicer> guarded(slicer);
    // The guard is captured by value, so the lambda does not depend on this function's locals.
    Core::Invokator::invokeInGuiThread([guarded]() {
        if (guarded)
            guarded->clearCache();
    });
}
