#pragma once

#include "ShellUi/SidePanel/SidePanelItemWidget.h"
#include "ShellUiExport.h"

#include <QByteArray>
#include <QString>

#include <memory>

class QToolButton;

namespace Ui {
class SidePanelImplantWidget;
}

namespace ShellUi {

// The row of an implant or a fixation screw: coloured icon, bold name, a description of the product data and the
// dimensions, a visibility button and a change button. The row composes its description once, at construction;
// rows are compared by that text, so two rows of one object that differ in any product datum are different rows.
// The row refers to its object weakly and never keeps it alive.
//
// Threads: GUI thread only.
class SHELLUI_EXPORT SidePanelImplantWidget : public SidePanelItemWidget
{
    Q_OBJECT
    Q_PROPERTY(QString name READ getName WRITE setName)
    Q_PROPERTY(QString diameter READ getDiameter WRITE setDiameter)
    Q_PROPERTY(QString length READ getLength WRITE setLength)
    Q_PROPERTY(QString description READ getDescription WRITE setDescription)
    Q_PROPERTY(QObject* object READ getObjectProperty)
    Q_PROPERTY(QWidget* visibility_button READ getVisibilityButtonProperty)
    Q_PROPERTY(QWidget* change_button READ getChangeButtonProperty)

public:
    // diameter and length are the formatted numbers without unit; description, when not empty, follows the
    // dimensions after a line break (the abutment's paragraph of an implant).
    SidePanelImplantWidget(const QString& name, const QString& manufacturer, const QString& productLine,
                           const QString& productNumber, const QString& diameter, const QString& length,
                           const QString& description, std::weak_ptr<QObject> object, QWidget* parent = nullptr);
    ~SidePanelImplantWidget() override;

    // Loads the icon from SVG bytes.
    void setImage(const QByteArray& svg);

    QString getName() const;
    void setName(const QString& name);
    QString getDiameter() const;
    void setDiameter(const QString& diameter);
    QString getLength() const;
    void setLength(const QString& length);
    // The complete text of the description label.
    QString getDescription() const;
    void setDescription(const QString& description);
    // The object while it exists, null afterwards.
    QObject* getObject() const;

    QToolButton* getVisibilityButton() const;
    QToolButton* getChangeButton() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QObject* getObjectProperty() const;
    QWidget* getVisibilityButtonProperty() const;
    QWidget* getChangeButtonProperty() const;

    std::unique_ptr<Ui::SidePanelImplantWidget> m_form;
    QString m_name;
    QString m_diameter;
    QString m_length;
    QString m_description;
    std::weak_ptr<QObject> m_object;
};

} // namespace ShellUi
