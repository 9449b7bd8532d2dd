/*
 * Hands out the two clipping-mode buttons by reading them from the stored form at each call, so
 * initialize must come before either getter: m_form is null until then.
 */
#include "ShellUi/ClippingModeWidget.h"

#include "ui_MainWindow.h"

namespace ShellUi {

ClippingModeWidget::ClippingModeWidget(QWidget* parent) : QWidget(parent) {}

ClippingModeWidget::~ClippingModeWidget() = default;

void ClippingModeWidget::initialize(Ui::MainWindow* form)
{
    m_form = form;
}

QToolButton* ClippingModeWidget::getAxialClippingModeButton() const
{
    return m_form->axial_clipping_mode_button;
}

QToolButton* ClippingModeWidget::getCrossSectionalClippingModeButton() const
{
    return m_form->cross_sectional_clipping_mode_button;
}

} // namespace ShellUi
