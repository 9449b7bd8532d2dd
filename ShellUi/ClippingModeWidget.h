#pragma once

#include "ShellUiExport.h"

#include <QWidget>

class QToolButton;

namespace Ui {
class MainWindow;
}

namespace ShellUi {

// The container of the 3D view's two clipping-mode buttons on the document page. The buttons belong to the main
// window's form; the window hands the form over once it is set up. Threads: GUI thread.
class SHELLUI_EXPORT ClippingModeWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ClippingModeWidget(QWidget* parent = nullptr);
    ~ClippingModeWidget() override;

    // Not owned; the form lives as long as the window that owns this widget.
    void initialize(Ui::MainWindow* form);

    // Valid after initialize.
    QToolButton* getAxialClippingModeButton() const;
    QToolButton* getCrossSectionalClippingModeButton() const;

private:
    Ui::MainWindow* m_form = nullptr;
};

} // namespace ShellUi
