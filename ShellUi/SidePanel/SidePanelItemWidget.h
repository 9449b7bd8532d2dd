#pragma once

#include "ShellUiExport.h"

#include <QFrame>

namespace ShellUi {

// One row of a side-panel group: the selected and highlighted states that the rows' style sheets show (as the
// properties is_selected and is_highlighted), and the mouse's entry, exit and presses as signals. A press changes
// no state by itself: whoever fills the group decides. Rows are created hidden; the group shows the rows it
// accepts. Other modules derive rows of their own from this class.
//
// Threads: GUI thread only.
class SHELLUI_EXPORT SidePanelItemWidget : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(bool is_highlighted READ isHighlighted WRITE setHighlighted NOTIFY highlightingChanged)
    Q_PROPERTY(bool is_selected READ isSelected WRITE setSelected NOTIFY selectionChanged)

public:
    explicit SidePanelItemWidget(QWidget* parent = nullptr);
    ~SidePanelItemWidget() override;

    // Each setter re-polishes the row and emits its signal only when the state changes.
    void setSelected(bool selected);
    bool isSelected() const;
    void setHighlighted(bool highlighted);
    bool isHighlighted() const;

signals:
    void mouseEnter();
    void mouseLeave();
    void mousePressed();
    void highlightingChanged(bool is_highlighted);
    void selectionChanged(bool is_selected);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool m_highlighted = false;
    bool m_selected = false;
};

} // namespace ShellUi
