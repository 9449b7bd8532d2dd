#pragma once

#include "ImplantCatalogExport.h"

#include <QDialog>
#include <QList>
#include <QPointer>

#include <memory>
#include <vector>

class QButtonGroup;
class QResizeEvent;
class Ui_ChangeImplantDialog;

namespace ImplantCatalog {

class ImplantData;
class ImplantsGroup;
class ImplantTileWidget;
class Manufacturer;

// The window in which the user picks the implant that replaces a planned one: the product line of one
// manufacturer as a grid of tiles, one per implants group, whose radio buttons form one exclusive group; and a
// progress page with a busy bar while something loads. "Change implant" is enabled only while an implant is
// chosen; the dialog neither downloads nor edits the planning, and does not close itself on "Change implant".
//
// Threads: GUI thread only.
class IMPLANTCATALOG_EXPORT ChangeImplantDialog : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QObject* manufacturer READ getManufacturerProperty)
    Q_PROPERTY(QWidget* product_line_label READ getProductLineLabelProperty)
    Q_PROPERTY(int implants_group_index READ getImplantsGroupIndex)
    Q_PROPERTY(int implant_index READ getImplantIndex)
    Q_PROPERTY(QList<QWidget*> tiles READ getTilesProperty)
    Q_PROPERTY(QWidget* cancel_button READ getCancelButtonProperty)
    Q_PROPERTY(QWidget* change_button READ getChangeButtonProperty)

public:
    explicit ChangeImplantDialog(QWidget* parent);
    ~ChangeImplantDialog() override;

    // Shows the progress page with the text and disables "Change implant".
    void showProgress(const QString& text);
    // The same manufacturer again changes nothing. Otherwise the grid is cleared; a manufacturer with a product
    // line gets its tiles (productLineLoaded() follows) and implant (implantsGroupIndex, implantIndex) chosen when
    // both are in range.
    void setManufacturer(std::shared_ptr<Manufacturer> manufacturer, int implantsGroupIndex, int implantIndex);
    // Shows the tiles; "Change implant" is enabled exactly when an implant is chosen.
    void showImplants();

    std::shared_ptr<Manufacturer> getManufacturer() const { return m_manufacturer; }
    int getImplantsGroupIndex() const { return m_implantsGroupIndex; }
    int getImplantIndex() const { return m_implantIndex; }
    // Null while no group or implant is chosen.
    std::shared_ptr<ImplantsGroup> getImplantsGroup() const;
    std::shared_ptr<ImplantData> getImplant() const;

    // Deletes the button group and the tiles; the chosen indexes stay.
    void deleteTiles();

signals:
    void changed();
    void productLineLoaded();
    void implantSelected(int implants_group_index, int implant_index);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void reloadProductLine();
    void selectImplant(int implantsGroupIndex, int implantIndex);
    void layoutTiles();

    QObject* getManufacturerProperty() const;
    QWidget* getProductLineLabelProperty() const;
    QList<QWidget*> getTilesProperty() const;
    QWidget* getCancelButtonProperty() const;
    QWidget* getChangeButtonProperty() const;

    std::shared_ptr<Manufacturer> m_manufacturer;
    std::unique_ptr<Ui_ChangeImplantDialog> m_form;
    QPointer<QButtonGroup> m_buttonGroup;
    std::vector<ImplantTileWidget*> m_tiles;
    int m_columnCount = 0;
    int m_implantsGroupIndex = -1;
    int m_implantIndex = -1;
};

} // namespace ImplantCatalog
