#pragma once

#include "ShellUiExport.h"

#include <QSlider>

namespace ShellUi {

// The brightness and contrast slider of a view area: a slider that also reports a double press on its handle
// (two presses within 400 ms), which resets the value. Dragging, keys, wheel and paging stay the slider's own.
// Threads: GUI thread.
class SHELLUI_EXPORT CustomSlider : public QSlider
{
    Q_OBJECT

public:
    explicit CustomSlider(QWidget* parent = nullptr);
    ~CustomSlider() override;

signals:
    void doubleClicked();

private slots:
    void onSliderClick();
    void onDoubleClickTimeout();

private:
    bool m_pressPending = false;
};

} // namespace ShellUi
