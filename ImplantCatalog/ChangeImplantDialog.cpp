/*
 * Shows the implants of one product line as tiles of selectable items, one tile for a group, and
 * keeps the choice as two indices, group and implant, with -1 for none. setManufacturer rebuilds
 * the tiles through reloadProductLine and then applies the wanted choice. That call and a click in
 * a tile both go through selectImplant, which stores the indices, marks the item and emits
 * implantSelected. The getters look the indices up again in the current product line. showProgress
 * and showImplants switch between the loading page and the tiles.
 */
#include "ImplantCatalog/ChangeImplantDialog.h"

#include "ui_ChangeImplantDialog.h"

#include "ImplantCatalog/ImplantData.h"
#include "ImplantCatalog/ImplantTileWidget.h"
#include "ImplantCatalog/ImplantsGroup.h"
#include "ImplantCatalog/Manufacturer.h"
#include "ImplantCatalog/ProductLine.h"
#include "Logger/Log.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QResizeEvent>

#include <algorithm>

namespace ImplantCatalog {

namespace {

const char* const dialog_class_name = "ChangeImplantDialog";

// "%1  %2 mm": the product number, then the catalogue length with two decimals, padded to two integer digits.
QString itemLabel(const ImplantData& implant)
{
    const auto& model = implant.getImplantLibraryModel();
    QString length = QString::number(model.CatalogLength, 'f', 2);
    // A length of 8.5 becomes "8.50" and then "08.50", so it lines up with "11.50".
    if (model.CatalogLength < 10.0)
        length.prepend(QLatin1Char('0'));
    return QStringLiteral("%1  %2 mm").arg(QString::fromStdString(model.ProductNumber), length);
}

} // namespace

ChangeImplantDialog::ChangeImplantDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      m_form(new Ui_ChangeImplantDialog)
{
    m_form->setupUi(this);
    connect(m_form->cancel_pushbutton, &QPushButton::clicked, this, &QDialog::reject);
    // The click is only passed on as changed; unlike cancel, nothing here closes the dialog.
    connect(m_form->change_pushbutton, &QPushButton::clicked, this, &ChangeImplantDialog::changed);
}

ChangeImplantDialog::~ChangeImplantDialog() = default;

void ChangeImplantDialog::showProgress(const QString& text)
{
    m_form->loading_label->setText(text);
    m_form->stacked_widget->setCurrentWidget(m_form->page_loading);
    m_form->change_pushbutton->setEnabled(false);
}

void ChangeImplantDialog::setManufacturer(std::shared_ptr<Manufacturer> manufacturer, int implantsGroupIndex,
                                          int implantIndex)
{
    // The same manufacturer again keeps the tiles and the user's choice, and emits nothing.
    if (manufacturer == m_manufacturer)
        return;
    m_manufacturer = std::move(manufacturer);
    deleteTiles();
    m_implantsGroupIndex = -1;
    m_implantIndex = -1;
    if (!m_manufacturer)
        return;
    reloadProductLine();
    // Must follow the reload, which resets both indices. Indices out of range leave the dialog
    // without a choice.
    selectImplant(implantsGroupIndex, implantIndex);
}

void ChangeImplantDialog::showImplants()
{
    m_form->stacked_widget->setCurrentWidget(m_form->page_tiles);
    // The button comes back only with a choice, since showProgress disabled it regardless of one.
    m_form->change_pushbutton->setEnabled(m_implantIndex >= 0);
    layoutTiles();
}

std::shared_ptr<ImplantsGroup> ChangeImplantDialog::getImplantsGroup() const
{
    if (!m_manufacturer || m_implantsGroupIndex < 0)
        return nullptr;
    const auto productLine = m_manufacturer->getProductLine();
    if (!productLine)
        return nullptr;
    const auto& groups = productLine->getImplantsGroups();
    // The index is checked against the list as it is now, so an outdated one gives null.
    if (m_implantsGroupIndex >= static_cast<int>(groups.size()))
        return nullptr;
    return groups[static_cast<std::size_t>(m_implantsGroupIndex)];
}

std::shared_ptr<ImplantData> ChangeImplantDialog::getImplant() const
{
    const auto group = getImplantsGroup();
    if (!group || m_implantIndex < 0)
        return nullptr;
    const auto& implants = group->getImplants();
    if (m_implantIndex >= static_cast<int>(implants.size()))
        return nullptr;
    return implants[static_cast<std::size_t>(m_implantIndex)];
}

// Deleting a tile also ends its connections, and with them the group reference held by its image
// handler. A second call in a row finds nothing left to delete.
void ChangeImplantDialog::deleteTiles()
{
    delete m_buttonGroup.data();
    // Zero never equals a computed column count, which is at least 1, so the next layoutTiles
    // places the new tiles even if the column count stays the same.
    m_columnCount = 0;
    for (ImplantTileWidget* tile : m_tiles)
        delete tile;
    m_tiles.clear();
}

void ChangeImplantDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    layoutTiles();
}

void ChangeImplantDialog::reloadProductLine()
{
    if (!m_manufacturer)
        LOGGER_FATAL_ABORT(dialog_class_name, "cannot reload product line for empty manufacturer (nullptr)!");
    const auto productLine = m_manufacturer->getProductLine();
    m_form->implant_product_line_name_label->setText(productLine ? productLine->getName() : QString());

    deleteTiles();
    // One button group is handed to all tiles. It is exclusive by default, so buttons added to it
    // allow one checked item across the tiles, not one in each.
    m_buttonGroup = new QButtonGroup(this);
    if (productLine) {
        const auto& groups = productLine->getImplantsGroups();
        m_tiles.reserve(groups.size());
        for (std::size_t position = 0; position < groups.size(); ++position) {
            const std::shared_ptr<ImplantsGroup>& group = groups[position];
            std::list<std::pair<QString, bool>> items;
            for (const auto& implant : group->getImplants())
                items.emplace_back(itemLabel(*implant), implant->isSafeCompatible());

            auto* tile = new ImplantTileWidget(items, *m_buttonGroup, m_form->scroll_contents);
            tile->setName(group->getName());
            if (!group->getImage().isNull())
                tile->setImage(group->getImage());
            // A child added to a parent that is already visible stays hidden until shown
            // explicitly.
            tile->show();
            m_tiles.push_back(tile);

            // The handler's reference keeps the group alive at least as long as the tile.
            connect(group.get(), &ImplantsGroup::imageChanged, tile,
                    [tile, group] { tile->setImage(group->getImage()); });
            const int tilePosition = static_cast<int>(position);
            // Checking a button from selectImplant comes back here with the choice already stored.
            connect(tile, &ImplantTileWidget::selected, this, [this, tilePosition](int index) {
                if (tilePosition != m_implantsGroupIndex || index != m_implantIndex)
                    selectImplant(tilePosition, index);
            });
        }
    }

    layoutTiles();
    m_form->implant_model_scrollarea->ensureVisible(0, 0, 0, 0);
    m_form->change_pushbutton->setEnabled(false);
    m_implantsGroupIndex = -1;
    m_implantIndex = -1;
    // Listeners run before setManufacturer applies its choice, so getImplant returns null for
    // them.
    emit productLineLoaded();
}

void ChangeImplantDialog::selectImplant(int implantsGroupIndex, int implantIndex)
{
    const auto productLine = m_manufacturer ? m_manufacturer->getProductLine() : nullptr;
    // The conditional yields a temporary vector that the reference keeps alive, so no product line
    // is handled as an empty list.
    const auto& groups = productLine ? productLine->getImplantsGroups() : std::vector<std::shared_ptr<ImplantsGroup>>();
    const bool valid =
        implantsGroupIndex >= 0 && implantIndex >= 0 && implantsGroupIndex < static_cast<int>(groups.size()) &&
        implantIndex < static_cast<int>(groups[static_cast<std::size_t>(implantsGroupIndex)]->getImplants().size());
    // A group of 4 implants accepts 0 to 3. A refused call leaves the earlier choice and the
    // button as they were.
    if (!valid) {
        LOGGER_WARN(dialog_class_name, "try to select implant " << implantIndex << " in group " << implantsGroupIndex
                                                                << " but index out of bounds.");
        return;
    }
    // Stored before selectItem: with 1 and 3 stored, the tile's own selected(3) matches them in
    // the handler and stops there instead of selecting again.
    m_implantsGroupIndex = implantsGroupIndex;
    m_implantIndex = implantIndex;
    if (implantsGroupIndex < static_cast<int>(m_tiles.size())) {
        ImplantTileWidget* tile = m_tiles[static_cast<std::size_t>(implantsGroupIndex)];
        tile->selectItem(implantIndex);
        m_form->implant_model_scrollarea->ensureWidgetVisible(tile);
        // The tile may be taller than the viewport, so the button is scrolled to last to end up in
        // view.
        if (QRadioButton* button = tile->getItem(implantIndex))
            m_form->implant_model_scrollarea->ensureWidgetVisible(button, 0, 0);
    }
    m_form->change_pushbutton->setEnabled(true);
    emit implantSelected(implantsGroupIndex, implantIndex);
}

// Places the tiles row by row in as many columns as fit, taking the first tile's width for all. A
// viewport of 650 and tiles of 200 give 3 columns, and x wraps at 600.
void ChangeImplantDialog::layoutTiles()
{
    if (m_tiles.empty()) {
        m_form->scroll_contents->setFixedSize(0, 0);
        return;
    }
    const int cellWidth = m_tiles.front()->frameGeometry().width();
    const int viewportWidth = m_form->implant_model_scrollarea->viewport()->width();
    const int columns = std::max(1, cellWidth > 0 ? viewportWidth / cellWidth : 1);
    // Positions depend on the column count, so most small resizes move nothing.
    if (columns == m_columnCount)
        return;
    m_columnCount = columns;

    int x = 0;
    int y = 0;
    int rowHeight = 0;
    for (ImplantTileWidget* tile : m_tiles) {
        tile->move(x, y);
        rowHeight = std::max(rowHeight, tile->height());
        x += cellWidth;
        if (x >= columns * cellWidth) {
            y += rowHeight;
            x = 0;
            rowHeight = 0;
        }
    }
    // After a full last row rowHeight is 0 and y already includes that row; otherwise the
    // unfinished row is added here.
    m_form->scroll_contents->setFixedSize(columns * cellWidth, y + rowHeight);
}

QObject* ChangeImplantDialog::getManufacturerProperty() const
{
    // The dialog keeps ownership; the pointer is null without a manufacturer.
    return m_manufacturer.get();
}

QWidget* ChangeImplantDialog::getProductLineLabelProperty() const
{
    return m_form->implant_product_line_name_label;
}

// The pointers are valid until the tiles are next rebuilt.
QList<QWidget*> ChangeImplantDialog::getTilesProperty() const
{
    QList<QWidget*> tiles;
    for (ImplantTileWidget* tile : m_tiles)
        tiles.append(tile);
    return tiles;
}

QWidget* ChangeImplantDialog::getCancelButtonProperty() const
{
    return m_form->cancel_pushbutton;
}

QWidget* ChangeImplantDialog::getChangeButtonProperty() const
{
    return m_form->change_pushbutton;
}

} // namespace ImplantCatalog
