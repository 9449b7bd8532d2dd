/*
 * Turns the toggled signals of the two buttons into the controller's own signals. setChecked on
 * the other button emits toggled only when its state changes, so the two slots end after one
 * nested call instead of calling each other forever. The widget must already be initialized,
 * because the constructor asks it for both buttons.
 */
#include "ShellUi/ClippingModeWidgetController.h"

#include "ShellUi/ClippingModeWidget.h"

#include "Logger/Log.h"

#include <QToolButton>

namespace ShellUi {

ClippingModeWidgetController::ClippingModeWidgetController(ClippingModeWidget* widget)
    : QObject(nullptr), widget(widget)
{
    if (!widget)
        LOGGER_FATAL_ABORT("ClippingModeWidgetController", "clipping mode widget cannot be null!");
    connect(widget->getAxialClippingModeButton(), &QToolButton::toggled, this,
            &ClippingModeWidgetController::onAxialClippedView3dButtonToggled);
    connect(widget->getCrossSectionalClippingModeButton(), &QToolButton::toggled, this,
            &ClippingModeWidgetController::onCrossSectionalClippedView3dButtonToggled);
    // A button left checked by the previous document is cleared before anyone listens to this controller.
    widget->getAxialClippingModeButton()->setChecked(false);
    widget->getCrossSectionalClippingModeButton()->setChecked(false);
}

ClippingModeWidgetController::~ClippingModeWidgetController() = default;

void ClippingModeWidgetController::onAxialClippedView3dButtonToggled(bool checked)
{
    // With the cross-sectional mode on, the nested slot emits
    // crossSectionalClippingModeToggled(false) before axialClippingModeToggled(true) goes out
    // below.
    if (checked)
        widget->getCrossSectionalClippingModeButton()->setChecked(false);
    emit axialClippingModeToggled(checked);
}

void ClippingModeWidgetController::onCrossSectionalClippedView3dButtonToggled(bool checked)
{
    if (checked)
        widget->getAxialClippingModeButton()->setChecked(false);
    emit crossSectionalClippingModeToggled(checked);
}

} // namespace ShellUi
