#include "ShellUi/SidePanel/SidePanelImplantWidget.h"

#include "ui_SidePanelImplantWidget.h"

#include "UiCommons/PlainTextAsHtml.h"

#include "Logger/Log.h"

#include <QSizePolicy>

namespace ShellUi {

SidePanelImplantWidget::SidePanelImplantWidget(const QString& name, const QString& manufacturer,
                                               const QString& productLine, const QString& productNumber,
                                               const QString& diameter, const QString& length,
                                               const QString& description, std::weak_ptr<QObject> object,
                                               QWidget* parent)
    : SidePanelItemWidget(parent), m_form(std::make_unique<Ui::SidePanelImplantWidget>()), m_name(name),
      m_diameter(diameter), m_length(length), m_object(std::move(object))
{
    LOGGER_DEBUG("SidePanelImplantWidget", "creating.");
    m_form->setupUi(this);
    // Names and product data come from the planning file: shown as they are, never read as markup.
    m_form->name->setTextFormat(Qt::PlainText);
    m_form->name->setText(m_form->name->text().arg(name));

    // The product data fill a rich template: each shown as it is, its white space included.
    const QString firstLine = productLine.isEmpty() ? UiCommons::plainTextAsHtml(manufacturer)
                                                    : QStringLiteral("%1<br/>%2")
                                                          .arg(UiCommons::plainTextAsHtml(manufacturer),
                                                               UiCommons::plainTextAsHtml(productLine));
    // One pass over the template: a "%1" inside a product datum stays text instead of taking a later fill.
    m_description = m_form->description->text().arg(
        firstLine, UiCommons::plainTextAsHtml(productNumber), UiCommons::plainTextAsHtml(diameter),
        UiCommons::plainTextAsHtml(length), description.isEmpty() ? QString() : QStringLiteral("<br>") + description);
    m_form->description->setText(m_description);
}

SidePanelImplantWidget::~SidePanelImplantWidget() = default;

void SidePanelImplantWidget::setImage(const QByteArray& svg)
{
    m_form->image->load(svg);
    // The widget's size hint is the picture's own size, which the row's layout learns only from a new geometry.
    m_form->image->updateGeometry();
}

QString SidePanelImplantWidget::getName() const
{
    return m_name;
}

void SidePanelImplantWidget::setName(const QString& name)
{
    m_name = name;
}

QString SidePanelImplantWidget::getDiameter() const
{
    return m_diameter;
}

void SidePanelImplantWidget::setDiameter(const QString& diameter)
{
    m_diameter = diameter;
}

QString SidePanelImplantWidget::getLength() const
{
    return m_length;
}

void SidePanelImplantWidget::setLength(const QString& length)
{
    m_length = length;
}

QString SidePanelImplantWidget::getDescription() const
{
    return m_description;
}

void SidePanelImplantWidget::setDescription(const QString& description)
{
    m_description = description;
}

QObject* SidePanelImplantWidget::getObject() const
{
    return m_object.lock().get();
}

QToolButton* SidePanelImplantWidget::getVisibilityButton() const
{
    return m_form->visibility_button;
}

QToolButton* SidePanelImplantWidget::getChangeButton() const
{
    return m_form->change_button;
}

void SidePanelImplantWidget::resizeEvent(QResizeEvent* event)
{
    SidePanelItemWidget::resizeEvent(event);
    // A word-wrapped label asks for no height of its own; fixing it at the height of its text at this width
    // lets the row grow and shrink with the description.
    QLabel* label = m_form->description;
    label->setMinimumHeight(0);
    QSizePolicy policy = label->sizePolicy();
    policy.setVerticalPolicy(QSizePolicy::Minimum);
    label->setSizePolicy(policy);
    label->setFixedHeight(label->heightForWidth(label->width()));
}

QObject* SidePanelImplantWidget::getObjectProperty() const
{
    return getObject();
}

QWidget* SidePanelImplantWidget::getVisibilityButtonProperty() const
{
    return getVisibilityButton();
}

QWidget* SidePanelImplantWidget::getChangeButtonProperty() const
{
    return getChangeButton();
}

} // namespace ShellUi
