#pragma once

#include "ShellUiExport.h"

#include <QObject>

namespace ShellUi {

class ClippingModeWidget;

// Keeps the 3D view's two clipping-mode buttons exclusive and reports each mode's start and end. Construction
// unchecks both buttons, so that every document starts with the whole scene; checking one button unchecks the
// other first, so the end of the old mode is reported before the start of the new one.
//
// Threads: GUI thread only.
class SHELLUI_EXPORT ClippingModeWidgetController : public QObject
{
    Q_OBJECT

public:
    // The widget is not owned and must outlive the controller.
    explicit ClippingModeWidgetController(ClippingModeWidget* widget);
    ~ClippingModeWidgetController() override;

    ClippingModeWidget* getWidget() const { return widget; }

signals:
    void axialClippingModeToggled(bool active);
    void crossSectionalClippingModeToggled(bool active);

private slots:
    void onAxialClippedView3dButtonToggled(bool checked);
    void onCrossSectionalClippedView3dButtonToggled(bool checked);

private:
    ClippingModeWidget* widget;
};

} // namespace ShellUi
