/*
 * Passes the parent on to QWidget and adds no content.
 */
#include "Updater/UpdateWidget.h"

namespace Updater {

UpdateWidget::UpdateWidget(QWidget* parent) : QWidget(parent) {}

UpdateWidget::~UpdateWidget() = default;

} // namespace Updater
