#pragma once

#include "ClearanceExport.h"
#include "ShellUi/SidePanel/SidePanelItemWidget.h"

#include <QString>

#include <memory>

class QLabel;
class QResizeEvent;
class QToolButton;

namespace Ui {
class SidePanelCollisionWidget;
}

namespace Clearance {

class Collision;

// One row of the side panel's collisions group: the collision's label and a visibility button. The row refers to
// its collision weakly; the controller that makes the row wires the button and the mouse to the collision. The
// name is shown as plain text unless the row is made with rich text, so that object names taken from a planning
// never render as markup by accident. A wrapped name makes the row taller.
//
// Threads: GUI thread only.
class CLEARANCE_EXPORT SidePanelCollisionWidget : public ShellUi::SidePanelItemWidget
{
    Q_OBJECT

public:
    SidePanelCollisionWidget(std::weak_ptr<Collision> collision, const QString& name, QWidget* parent,
                             Qt::TextFormat nameFormat = Qt::PlainText);
    ~SidePanelCollisionWidget() override;

    std::weak_ptr<Collision> getCollision() const { return m_collision; }
    QString getName() const { return m_name; }
    QToolButton* getVisibilityButton() const;
    QLabel* getNameLabel() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::weak_ptr<Collision> m_collision;
    std::unique_ptr<Ui::SidePanelCollisionWidget> m_form;
    QString m_name;
};

} // namespace Clearance
