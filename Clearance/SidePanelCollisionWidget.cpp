/*
 * Fills a side-panel row with a collision's name through the generated form, and keeps the name
 * label as tall as its text needs at the row's current width.
 */
#include "Clearance/SidePanelCollisionWidget.h"

#include "ui_SidePanelCollisionWidget.h"

#include "Logger/Log.h"

#include <QLabel>
#include <QResizeEvent>
#include <QToolButton>

namespace Clearance {

SidePanelCollisionWidget::SidePanelCollisionWidget(std::weak_ptr<Collision> collision, const QString& name,
                                                   QWidget* parent, Qt::TextFormat nameFormat)
    : ShellUi::SidePanelItemWidget(parent), m_collision(std::move(collision)),
      m_form(std::make_unique<Ui::SidePanelCollisionWidget>()), m_name(name)
{
    LOGGER_DEBUG("SidePanelCollisionWidget", "creating.");
    m_form->setupUi(this);
    m_form->name_label->setTextFormat(nameFormat);
    m_form->name_label->setText(m_name);
}

// Defined here because the header only forward-declares the form class, and the unique_ptr needs
// the complete type to delete it.
SidePanelCollisionWidget::~SidePanelCollisionWidget() = default;

QToolButton* SidePanelCollisionWidget::getVisibilityButton() const
{
    return m_form->visibility_button;
}

QLabel* SidePanelCollisionWidget::getNameLabel() const
{
    return m_form->name_label;
}

void SidePanelCollisionWidget::resizeEvent(QResizeEvent* event)
{
    ShellUi::SidePanelItemWidget::resizeEvent(event);
    QLabel* label = m_form->name_label;
    QSizePolicy policy = label->sizePolicy();
    policy.setVerticalPolicy(QSizePolicy::Minimum);
    label->setSizePolicy(policy);
    label->setMinimumHeight(0);
    // Computed anew on each resize: setFixedHeight pins both minimum and maximum, so a height kept
    // from a narrower row would stay too tall.
    label->setFixedHeight(label->heightForWidth(label->width()));
}

} // namespace Clearance
