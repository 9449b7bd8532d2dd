/*
 * Builds one side panel row from a form and hands its controls out, through typed getters and
 * through Qt properties that forward to them. No button signal is connected here; whoever fetches
 * a button does that.
 */
#include "ShellUi/SidePanel/SidePanelMeasurementWidget.h"

#include "ui_SidePanelMeasurementWidget.h"

#include "Logger/Log.h"

namespace ShellUi {

SidePanelMeasurementWidget::SidePanelMeasurementWidget(double length, const QString& name,
                                                       std::weak_ptr<QObject> object, QWidget* parent)
    : SidePanelItemWidget(parent), m_form(std::make_unique<Ui::SidePanelMeasurementWidget>()), m_length(length),
      m_name(name), m_object(std::move(object))
{
    LOGGER_DEBUG("SidePanelMeasurementWidget", "creating.");
    m_form->setupUi(this);
    // The name, which the user recognises in the views, rather than the form's number.
    m_form->length_label->setTextFormat(Qt::PlainText);
    m_form->length_label->setText(name);
    // A fixed height sets minimum and maximum alike, so the row keeps the form's maximum height
    // however much room the layout has.
    setFixedHeight(maximumHeight());
}

// Defined here because deleting the form needs its complete class, which the header only declares
// forward.
SidePanelMeasurementWidget::~SidePanelMeasurementWidget() = default;

double SidePanelMeasurementWidget::getLength() const
{
    return m_length;
}

void SidePanelMeasurementWidget::setLength(double length)
{
    m_length = length;
}

QString SidePanelMeasurementWidget::getName() const
{
    return m_name;
}

void SidePanelMeasurementWidget::setName(const QString& name)
{
    m_name = name;
}

QObject* SidePanelMeasurementWidget::getObject() const
{
    // The shared pointer from lock() ends with this statement, so the result does not keep the
    // object alive: ask again rather than store it.
    return m_object.lock().get();
}

QToolButton* SidePanelMeasurementWidget::getRemoveButton() const
{
    return m_form->remove_button;
}

QToolButton* SidePanelMeasurementWidget::getVisibilityButton() const
{
    return m_form->visibility_button;
}

QObject* SidePanelMeasurementWidget::getObjectProperty() const
{
    return getObject();
}

QWidget* SidePanelMeasurementWidget::getRemoveButtonProperty() const
{
    return getRemoveButton();
}

QWidget* SidePanelMeasurementWidget::getVisibilityButtonProperty() const
{
    return getVisibilityButton();
}

} // namespace ShellUi
