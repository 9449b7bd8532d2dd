/*
 * Builds and runs one tile of implant radio buttons. The constructor reuses the form's first
 * button, stacks further ones below it and stores a button's position as a property on the button
 * itself. When a button becomes checked, by the user or through selectItem(), onToggled() reads
 * that property back from the sender and emits selected().
 */
#include "ImplantCatalog/ImplantTileWidget.h"

#include "ui_ImplantTile.h"

#include "Logger/Log.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPixmap>
#include <QRadioButton>
#include <QString>
#include <QVariant>

namespace ImplantCatalog {

namespace {

const char* const tile_class_name = "ImplantTile";
const QString default_image_name = QStringLiteral(":/Implant.png");
const QString safe_mark = QStringLiteral(" (SAFE)");
const char* const index_property = "index";
const char* const safe_property = "is_safe";
// Gap between two radio buttons of a tile.
const int button_spacing = 8;

} // namespace

ImplantTileWidget::ImplantTileWidget(const std::list<std::pair<QString, bool>>& items, QButtonGroup& group,
                                     QWidget* parent)
    : QWidget(parent), m_form(new Ui_ImplantTile)
{
    // The code below takes the last button of the list, which would not exist for an empty
    // collection.
    if (items.empty())
        LOGGER_FATAL_ABORT(tile_class_name, "empty values collection was set!");
    m_form->setupUi(this);

    int index = 0;
    for (const auto& [label, safe] : items) {
        QRadioButton* button = m_form->first_radiobutton;
        if (index > 0) {
            // The place comes from the previous button after its size was fitted: with top 40,
            // height 20 and the gap of 8, the next one starts at 68.
            const QRect previous = m_items.back()->geometry();
            button = new QRadioButton(this);
            button->setGeometry(previous.left(), previous.top() + previous.height() + button_spacing, previous.width(),
                                previous.height());
        }
        // The catalogue's product number: a "&" in it shows as it is instead of making a shortcut.
        button->setText(QString(label).replace(QLatin1Char('&'), QLatin1String("&&")));
        button->setProperty(index_property, index);
        button->setProperty(safe_property, safe);
        // Must follow setText(), since the size depends on the label, and precede the mark, whose
        // left edge is the fitted button's right edge.
        button->adjustSize();
        connect(button, &QRadioButton::toggled, this, &ImplantTileWidget::onToggled);
        // The group makes the choice exclusive but does not own the button, which stays a child
        // widget of the tile.
        group.addButton(button);
        m_items.push_back(button);
        if (safe) {
            auto* mark = new QLabel(safe_mark, this);
            mark->setTextFormat(Qt::PlainText);
            const QRect fitted = button->geometry();
            mark->setGeometry(fitted.left() + fitted.width(), fitted.top(), fitted.width(), fitted.height());
        }
        ++index;
    }

    const QRect last = m_items.back()->geometry();
    // The space above the name label is repeated below the last button. With the button's top at
    // 152, height 20 and the label's top at 8, 180 is needed; a form 160 high grows to that, a
    // taller one keeps its height.
    const int neededHeight = last.top() + last.height() + m_form->name_label->geometry().top();
    if (neededHeight > height())
        setFixedHeight(neededHeight);
}

// Defined here because destroying the form needs its complete type, which the header merely
// declares.
ImplantTileWidget::~ImplantTileWidget() = default;

QString ImplantTileWidget::getName() const
{
    return m_form->name_label->text();
}

void ImplantTileWidget::setName(const QString& name)
{
    m_form->name_label->setText(name);
}

void ImplantTileWidget::setImage(const QPixmap& image)
{
    if (image.isNull()) {
        m_form->image_label->setPixmap(QPixmap(default_image_name));
        m_form->nopreview_label->show();
        return;
    }
    const QSize room = m_form->image_label->size();
    // The quarter is cut to a whole number before it is taken off: a room of 101 gives 101 - 25 =
    // 76.
    const int width = room.width() - static_cast<int>(room.width() * 0.25);
    const int height = room.height() - static_cast<int>(room.height() * 0.25);
    m_form->image_label->setPixmap(image.scaled(width, height, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    m_form->nopreview_label->hide();
}

void ImplantTileWidget::selectItem(int index)
{
    // Checking a button that was unchecked emits toggled(), so selected() follows as it does for a
    // click; a button already checked emits nothing.
    if (QRadioButton* button = getItem(index))
        button->setChecked(true);
}

QRadioButton* ImplantTileWidget::getItem(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_items.size()))
        return nullptr;
    return m_items[static_cast<std::size_t>(index)];
}

void ImplantTileWidget::onToggled(bool checked)
{
    // In an exclusive group the button that loses the choice toggles too; skipping it leaves one
    // selected() for each new choice.
    if (!checked)
        return;
    bool ok = false;
    // Without a sender, or with a property that is no number, ok stays false and the process
    // aborts instead of reporting index 0.
    const int index = sender() ? sender()->property(index_property).toInt(&ok) : 0;
    if (!ok)
        LOGGER_FATAL_ABORT(tile_class_name, "cannot get 'index' property!");
    emit selected(index);
}

QList<QWidget*> ImplantTileWidget::getItemsProperty() const
{
    QList<QWidget*> items;
    for (QRadioButton* button : m_items)
        items.append(button);
    return items;
}

} // namespace ImplantCatalog
