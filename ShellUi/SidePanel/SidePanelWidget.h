#pragma once

#include "ShellUiExport.h"

#include <QFrame>

namespace ShellUi {

// The column of the document page that lists the planning's objects in groups. For now it holds only its two
// width limits: the collapsing limit, below which a drag of its border collapses it, and the expanding limit, the
// widest it may grow, which the main window keeps at a third of its own width. Threads: GUI thread.
class SHELLUI_EXPORT SidePanelWidget : public QFrame
{
    Q_OBJECT

public:
    explicit SidePanelWidget(QWidget* parent = nullptr);
    ~SidePanelWidget() override;

    void setCollapsingLimit(int limit);
    int getCollapsingLimit() const;
    void setExpandingLimit(int limit);
    int getExpandingLimit() const;

private:
    int m_collapsingLimit;
    int m_expandingLimit;
};

} // namespace ShellUi
