#pragma once

#include "ViewPanesExport.h"

#include <QCursor>
#include <QObject>
#include <QPoint>

namespace ViewPanes {

class ViewController;

// The base of the tools that act in a pane. The shell's tool routing offers the widget's input to the tools of
// its levels in order and stops at the first handler that returns true (consumed); the pane then shows the
// cursor of the last tool it asked. The base consumes nothing. Tools have no Qt parent: whoever creates one owns
// it.
//
// Threads: GUI thread only.
class VIEWPANES_EXPORT ViewTool : public QObject
{
    Q_OBJECT

public:
    explicit ViewTool(ViewController& controller);
    ~ViewTool() override;

    virtual void setActive(bool active);
    virtual bool isActive() const;
    virtual const QCursor& getCursor() const;
    virtual bool onKeyPressed(int key, Qt::KeyboardModifiers modifiers);
    virtual bool onMousePressed(QPoint position, Qt::MouseButton button, Qt::MouseButtons buttons,
                                Qt::KeyboardModifiers modifiers);
    virtual bool onMouseReleased(QPoint position, Qt::MouseButton button, Qt::MouseButtons buttons,
                                 Qt::KeyboardModifiers modifiers);
    virtual bool onMouseMoved(QPoint position, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
    virtual bool onMouseEnter();
    virtual bool onMouseLeave();
    // angle_delta in eighths of a degree.
    virtual bool onMouseWheel(QPoint position, QPoint angle_delta);

    void setCursor(const QCursor& cursor);
    ViewController& getViewController() const { return m_controller; }

signals:
    // The tool's work is done; the shell drops or replaces it.
    void workFinished();

private:
    ViewController& m_controller;
    QCursor m_cursor;
    bool m_active = false;
};

} // namespace ViewPanes
