#pragma once

#include "ShellUiTestEnvironment.h"

#include "VekComponents/GeometrySlicer.h"
#include "ViewPanes/CreationToolFactory.h"
#include "ViewPanes/Cursors.h"
#include "ViewPanes/CursorsCache.h"
#include "ViewPanes/HighlightableObjectsFilter.h"
#include "ViewPanes/ObjectTool.h"
#include "ViewPanes/ObjectToolFactory.h"
#include "ViewPanes/ViewTool.h"

#include "Core/ObjectsPool.h"
#include "Model/Document.h"
#include "Model/ModelModule.h"

#include <QCursor>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>

namespace ShellUiTest {

// What the workspace's controllers find in the objects pool: the usage trace, the document model's services, the
// main window and the two tool factories of the views module (empty until a test registers tools).
class WorkspaceServices : public Services
{
public:
    WorkspaceServices()
    {
        m_model.onStart([](bool) {});
        Core::ObjectsPool::getInstance().add(&objectTools, QStringLiteral("ViewPanes::ObjectToolFactory"), false);
        Core::ObjectsPool::getInstance().add(&creationTools, QStringLiteral("ViewPanes::CreationToolFactory"), false);
        Core::ObjectsPool::getInstance().add(&cursors, QStringLiteral("ViewPanes::CursorsCache"), false);
        Core::ObjectsPool::getInstance().add(&highlightFilter, QStringLiteral("ViewPanes::HighlightableObjectsFilter"),
                                             false);
        Core::ObjectsPool::getInstance().add(&slicer, QStringLiteral("VekComponents::GeometrySlicer"), false);
        ViewPanes::Cursors::initialize();
    }
    ~WorkspaceServices()
    {
        Core::ObjectsPool::getInstance().erase(&slicer);
        Core::ObjectsPool::getInstance().erase(&highlightFilter);
        Core::ObjectsPool::getInstance().erase(&cursors);
        Core::ObjectsPool::getInstance().erase(&creationTools);
        Core::ObjectsPool::getInstance().erase(&objectTools);
        m_model.onStop();
    }

    static Model::Document& document() { return *Core::ObjectsPool::getInstance().find<Model::Document>(true); }

private:
    Model::ModelModule m_model;

public:
    ViewPanes::ObjectToolFactory objectTools;
    ViewPanes::CreationToolFactory creationTools;
    ViewPanes::CursorsCache cursors;
    ViewPanes::HighlightableObjectsFilter highlightFilter;
    VekComponents::GeometrySlicer slicer;
    PublishedWindow published;
};

// What the recording tools did, in order: "<tool name>:<event>".
using ToolJournal = QStringList;

// A view tool with scripted answers: it records every event it is offered, consumes those its script names and
// shows the cursor it was given. Destruction is recorded too, so that a test sees when a tool goes.
template <class Base> class RecordingToolOf : public Base
{
public:
    template <class... BaseArguments>
    RecordingToolOf(QString name, ToolJournal& journal, QStringList consumed, Qt::CursorShape cursor,
                    BaseArguments&&... arguments)
        : Base(std::forward<BaseArguments>(arguments)...), m_name(std::move(name)), m_journal(journal),
          m_consumed(std::move(consumed))
    {
        this->setCursor(QCursor(cursor));
    }
    ~RecordingToolOf() override { m_journal.append(m_name + QStringLiteral(":destroyed")); }

    const QString& name() const { return m_name; }
    // Runs inside the next press, after it is recorded.
    std::function<void()> onPress;
    // Runs inside each deactivation, after it is recorded, as a tool that ends itself then does.
    std::function<void()> onDeactivate;

    void setActive(bool active) override
    {
        m_journal.append(m_name + (active ? QStringLiteral(":activated") : QStringLiteral(":deactivated")));
        Base::setActive(active);
        if (!active && onDeactivate)
            onDeactivate();
    }
    bool onKeyPressed(int, Qt::KeyboardModifiers) override { return record(QStringLiteral("key")); }
    bool onMousePressed(QPoint, Qt::MouseButton, Qt::MouseButtons, Qt::KeyboardModifiers) override
    {
        const bool consumed = record(QStringLiteral("press"));
        if (onPress) {
            onPress();
            m_journal.append(m_name + QStringLiteral(":press-end"));
        }
        return consumed;
    }
    bool onMouseReleased(QPoint, Qt::MouseButton, Qt::MouseButtons, Qt::KeyboardModifiers) override
    {
        return record(QStringLiteral("release"));
    }
    bool onMouseMoved(QPoint, Qt::MouseButtons, Qt::KeyboardModifiers) override
    {
        return record(QStringLiteral("move"));
    }
    bool onMouseEnter() override { return record(QStringLiteral("enter")); }
    bool onMouseLeave() override { return record(QStringLiteral("leave")); }
    bool onMouseWheel(QPoint, QPoint) override { return record(QStringLiteral("wheel")); }

private:
    bool record(const QString& event)
    {
        m_journal.append(m_name + QLatin1Char(':') + event);
        return m_consumed.contains(event);
    }

    QString m_name;
    ToolJournal& m_journal;
    QStringList m_consumed;
};

using RecordingTool = RecordingToolOf<ViewPanes::ViewTool>;
using RecordingObjectTool = RecordingToolOf<ViewPanes::ObjectTool>;

inline std::unique_ptr<RecordingTool> recordingTool(ViewPanes::ViewController& view, const QString& name,
                                                    ToolJournal& journal, QStringList consumed = {},
                                                    Qt::CursorShape cursor = Qt::ArrowCursor)
{
    return std::make_unique<RecordingTool>(name, journal, std::move(consumed), cursor, view);
}

// The journal's entries of one tool.
inline QStringList entriesOf(const ToolJournal& journal, const QString& name)
{
    QStringList entries;
    for (const QString& entry : journal) {
        if (entry.startsWith(name + QLatin1Char(':')))
            entries.append(entry);
    }
    return entries;
}

} // namespace ShellUiTest
