#pragma once

#include "ShellUi/SidePanel/SidePanelItemWidget.h"
#include "ShellUiExport.h"

#include <QString>

#include <memory>

class QToolButton;

namespace Ui {
class SidePanelMeasurementWidget;
}

namespace ShellUi {

// The row of a distance measurement: its name, a remove button and a visibility button. The measured length is
// kept for ordering and equality only; the row shows the name. The row refers to its object weakly.
//
// Threads: GUI thread only.
class SHELLUI_EXPORT SidePanelMeasurementWidget : public SidePanelItemWidget
{
    Q_OBJECT
    Q_PROPERTY(double length READ getLength WRITE setLength)
    Q_PROPERTY(QString name READ getName WRITE setName)
    Q_PROPERTY(QObject* object READ getObjectProperty)
    Q_PROPERTY(QWidget* remove_button READ getRemoveButtonProperty)
    Q_PROPERTY(QWidget* visibility_button READ getVisibilityButtonProperty)

public:
    SidePanelMeasurementWidget(double length, const QString& name, std::weak_ptr<QObject> object,
                               QWidget* parent = nullptr);
    ~SidePanelMeasurementWidget() override;

    double getLength() const;
    void setLength(double length);
    QString getName() const;
    void setName(const QString& name);
    // The object while it exists, null afterwards.
    QObject* getObject() const;

    QToolButton* getRemoveButton() const;
    QToolButton* getVisibilityButton() const;

private:
    QObject* getObjectProperty() const;
    QWidget* getRemoveButtonProperty() const;
    QWidget* getVisibilityButtonProperty() const;

    std::unique_ptr<Ui::SidePanelMeasurementWidget> m_form;
    double m_length;
    QString m_name;
    std::weak_ptr<QObject> m_object;
};

} // namespace ShellUi
