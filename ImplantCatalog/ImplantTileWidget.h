#pragma once

#include "ImplantCatalogExport.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <list>
#include <memory>
#include <utility>
#include <vector>

class QButtonGroup;
class QPixmap;
class QRadioButton;
class Ui_ImplantTile;

namespace ImplantCatalog {

// One implants group of the change-implant dialog: the group's name, its preview picture and one radio button per
// implant, labelled by the caller; a safe-compatible implant gets " (SAFE)" right of its button. The buttons
// belong to the dialog's button group, so one choice holds across all tiles. The tile grows downwards when its
// buttons need more room than the form gives.
//
// Threads: GUI thread only.
class IMPLANTCATALOG_EXPORT ImplantTileWidget : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString name READ getName)
    Q_PROPERTY(QList<QWidget*> items READ getItemsProperty)

public:
    // Items are (label, safe-compatible) in button order. An empty list is a broken invariant: the process aborts.
    ImplantTileWidget(const std::list<std::pair<QString, bool>>& items, QButtonGroup& group, QWidget* parent);
    ~ImplantTileWidget() override;

    QString getName() const;
    // Shown as plain text: group names come from the implant library's documents.
    void setName(const QString& name);
    // A null picture shows the default picture and "no preview"; another is scaled to fit three quarters of the
    // picture label and hides "no preview".
    void setImage(const QPixmap& image);
    // Checks the button at the index; an index out of range does nothing.
    void selectItem(int index);
    // The button at the index, or null.
    QRadioButton* getItem(int index) const;

signals:
    void selected(int index);

private:
    void onToggled(bool checked);
    QList<QWidget*> getItemsProperty() const;

    std::unique_ptr<Ui_ImplantTile> m_form;
    std::vector<QRadioButton*> m_items;
};

} // namespace ImplantCatalog
