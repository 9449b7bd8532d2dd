/*
 * Shows a titled, collapsible list of row widgets, with a message in its place while there are no
 * rows. m_items is the record of the rows, and the layout holds them in the same order. A change
 * to the rows ends in updateUiState, which picks the list or the message and starts the size
 * chain: updateItemsWidth fixes the widths, then updateMinimumHeight reads the row heights and
 * queues the geometry and scroll bar updates. The expanded state is read from the title button.
 */
#include "ShellUi/SidePanel/SidePanelGroupWidget.h"

#include "ui_SidePanelGroupWidget.h"

#include "Core/Invokator.h"
#include "Logger/Log.h"

#include <QPointer>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>

#include <algorithm>

namespace ShellUi {

namespace {

// The minimum height a group claims, whatever it holds.
const int maximum_minimum_height = 100;

} // namespace

SidePanelGroupWidget::SidePanelGroupWidget(QWidget* parent)
    : QFrame(parent), m_form(std::make_unique<Ui::SidePanelGroupWidget>())
{
    m_form->setupUi(this);
    // The scroll area's sheet reaches its already-made bar only in part (its width stays the style's) until the
    // bar is polished again.
    QScrollBar* bar = m_form->scroll_area->verticalScrollBar();
    bar->style()->unpolish(bar);
    bar->style()->polish(bar);
    // Set before the connections below, so that this check does not run setExpanded.
    m_form->title_button->setChecked(true);
    m_form->no_items_widget->show();
    updateUiState();
    connect(m_form->title_button, &QPushButton::toggled, this, &SidePanelGroupWidget::setExpanded);
    connect(m_form->expand_button, &QToolButton::toggled, this, &SidePanelGroupWidget::setExpanded);
}

// Defaulted here because the unique_ptr needs the complete form class, which the header only
// declares.
SidePanelGroupWidget::~SidePanelGroupWidget() = default;

void SidePanelGroupWidget::setTitle(const QString& title)
{
    m_form->title_button->setText(title);
}

QString SidePanelGroupWidget::getTitle() const
{
    return m_form->title_button->text();
}

void SidePanelGroupWidget::setNoItemsMessage(const QString& message)
{
    m_form->no_items_label->setText(message);
}

QString SidePanelGroupWidget::getNoItemsLabelProperty() const
{
    return m_form->no_items_label->text();
}

void SidePanelGroupWidget::setHighlighted(bool highlighted)
{
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    style()->polish(this);
    QPushButton* title = m_form->title_button;
    // The title button is polished separately, since polishing the group does not re-evaluate the
    // rules of its children.
    title->setProperty("is_highlighted", highlighted);
    title->style()->polish(title);
    emit highlightedChanged(highlighted);
}

bool SidePanelGroupWidget::isHighlighted() const
{
    return m_highlighted;
}

bool SidePanelGroupWidget::addItem(QWidget* item, ItemsCompareFunction less, ItemsCompareFunction equal,
                                   ItemsCompareFunction equalByObject)
{
    if (!item)
        LOGGER_FATAL_ABORT("SidePanelGroupWidget", "new item is null!");
    if (m_items.contains(item))
        return false;

    int index = m_items.size();
    if (less) {
        // Rows that tie under less stay ahead of the new one: adding 2 to 1, 2, 3 gives index 2.
        const auto found = std::find_if(m_items.begin(), m_items.end(), [&](QWidget* row) { return less(item, row); });
        index = static_cast<int>(found - m_items.begin());
    }

    // Only the two would-be neighbours are compared, so equal finds a match only where less places
    // it next to the new row.
    if (equal) {
        const bool equalsPrevious = index > 0 && equal(m_items.at(index - 1), item);
        const bool equalsNext = index < m_items.size() && equal(m_items.at(index), item);
        if (equalsPrevious || equalsNext) {
            delete item;
            return false;
        }
    }

    prepareNewItem(item);
    // List and layout take the same index. Deleting a row also drops it from the layout, so the
    // two orders stay matched.
    m_items.insert(index, item);
    m_form->vertical_layout->insertWidget(index, item);
    m_form->visibility_button->setEnabled(true);

    if (equalByObject)
        removeDuplicates(item, equalByObject);

    updateUiState();
    return true;
}

bool SidePanelGroupWidget::removeItem(QWidget* item)
{
    if (!item)
        return true;
    if (!m_items.contains(item))
        return false;
    // Taken out of the list before the deletion, so that m_items never holds a dead pointer.
    m_items.removeAll(item);
    delete item;
    if (m_items.isEmpty())
        m_form->visibility_button->setEnabled(false);
    updateUiState();
    return true;
}

void SidePanelGroupWidget::clear()
{
    // The rows are deleted from a copy, so code that runs during their destruction already finds
    // the group empty.
    const QList<QWidget*> items = m_items;
    m_items.clear();
    qDeleteAll(items);
    m_form->visibility_button->setEnabled(false);
    updateUiState();
}

QList<QWidget*> SidePanelGroupWidget::getItems() const
{
    // A copy of the list: a caller may remove rows while looping over it, but its pointers die
    // with the rows.
    return m_items;
}

void SidePanelGroupWidget::setExpanded(bool expand)
{
    // Compares with what is visible, not with the buttons: a clicked button already carries the
    // new state, and checking it would end every click here.
    if (isShowingContents() == expand)
        return;
    {
        // Both buttons call here when toggled; the state changes once, below.
        const QSignalBlocker blockTitle(m_form->title_button);
        const QSignalBlocker blockExpand(m_form->expand_button);
        m_form->title_button->setChecked(expand);
        m_form->expand_button->setChecked(expand);
    }
    m_form->scroll_area->setVisible(expand && !m_items.isEmpty());
    m_form->no_items_widget->setVisible(expand && m_items.isEmpty());
    updateItemsWidth();
    emit expanded(expand);
}

bool SidePanelGroupWidget::isExpanded() const
{
    return m_form->title_button->isChecked();
}

QToolButton* SidePanelGroupWidget::getExpandButton() const
{
    return m_form->expand_button;
}

QPushButton* SidePanelGroupWidget::getTitleButton() const
{
    return m_form->title_button;
}

QToolButton* SidePanelGroupWidget::getVisibilityButton() const
{
    return m_form->visibility_button;
}

void SidePanelGroupWidget::ensureVisible(QWidget* item)
{
    if (!item)
        return;
    QScrollArea* area = m_form->scroll_area;
    const QPointer<QWidget> row(item);
    Core::Invokator::invokeInGuiThread(
        [area, row] {
            if (row)
                area->ensureWidgetVisible(row, 0, 0);
        },
        this);
}

QSize SidePanelGroupWidget::sizeHint() const
{
    // Asks for the height of all rows, while the minimum height counts two at most; a layout can
    // settle in between.
    return QSize(QFrame::sizeHint().width(), contentsHeight(m_items.size()));
}

void SidePanelGroupWidget::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    updateItemsWidth();
}

void SidePanelGroupWidget::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    updateItemsWidth();
}

void SidePanelGroupWidget::updateUiState()
{
    const bool expanded = m_form->title_button->isChecked();
    m_form->scroll_area->setVisible(expanded && !m_items.isEmpty());
    m_form->no_items_widget->setVisible(expanded && m_items.isEmpty());
    updateItemsWidth();
}

void SidePanelGroupWidget::prepareNewItem(QWidget* item)
{
    item->show();
    // A provisional width; updateItemsWidth sets the final one before addItem returns.
    item->setFixedWidth(m_form->scroll_area->viewport()->width());
    if (QLayout* layout = item->layout())
        layout->activate();
}

void SidePanelGroupWidget::removeDuplicates(QWidget* item, const ItemsCompareFunction& equalByObject)
{
    // Collected first and deleted afterwards, because removing from m_items inside the loop over
    // it would invalidate the iteration.
    QList<QWidget*> duplicates;
    for (QWidget* row : m_items) {
        if (row != item && equalByObject(row, item))
            duplicates.append(row);
    }
    for (QWidget* row : duplicates) {
        m_items.removeAll(row);
        delete row;
    }
}

void SidePanelGroupWidget::updateItemsWidth()
{
    // For example, an area 300 wide with row margins of 8 and 4 and a title row margin of 10 gives
    // rows of 282 and contents of 294.
    const int rowsLeft = m_form->vertical_layout->contentsMargins().left();
    const int rowsRight = m_form->vertical_layout->contentsMargins().right();
    // The rows end where the title row's visibility button ends.
    const int rowWidth = m_form->scroll_area->width() - rowsLeft - m_form->horizontalLayout->contentsMargins().right();
    m_form->scroll_area_contents->setFixedWidth(rowsLeft + rowWidth + rowsRight);
    for (QWidget* row : m_items)
        row->setFixedWidth(rowWidth);
    updateMinimumHeight();
}

void SidePanelGroupWidget::updateMinimumHeight()
{
    // The constant is an upper limit, so a small group claims less: with a 30 pixel title and no
    // frame, one row of 40 gives 70, while rows of 40 and 50 give 120, cut to 100. The inner min
    // keeps contentsHeight within the list.
    setMinimumHeight(std::min(contentsHeight(std::min(m_items.size(), 2)), maximum_minimum_height));
    Core::Invokator::invokeInGuiThread(
        [this] {
            updateGeometry();
            updateScrollBarVisibility();
        },
        this);
}

void SidePanelGroupWidget::updateScrollBarVisibility()
{
    QWidget* contents = m_form->scroll_area_contents;
    // Direct children only, so that widgets inside a row are not counted on top of the row itself.
    const QList<QWidget*> children = contents->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    int height = 0;
    for (const QWidget* child : children)
        height += child->height() + contents->contentsMargins().bottom();
    m_form->scroll_area->verticalScrollBar()->setEnabled(!children.isEmpty() && height > m_form->scroll_area->height());
}

bool SidePanelGroupWidget::isShowingContents() const
{
    // Judged relative to the group, so that a group in a hidden window or a collapsed panel follows too.
    if (m_form->no_items_widget->isVisibleTo(this))
        return true;
    // The first row stands for the whole list, since hiding the scroll area hides its rows too.
    return !m_items.isEmpty() && m_items.first()->isVisibleTo(this);
}

int SidePanelGroupWidget::contentsHeight(int rowCount) const
{
    // Needs rowCount to be no larger than m_items. The frame counts twice, for top and bottom.
    int height = 2 * frameWidth() + m_form->title_frame->height();
    if (!isExpanded())
        return height;
    if (m_items.isEmpty())
        return height + m_form->no_items_label->height();
    for (int i = 0; i < rowCount; ++i)
        height += m_items.at(i)->height();
    return height;
}

QWidget* SidePanelGroupWidget::getVisibilityButtonProperty() const
{
    return getVisibilityButton();
}

} // namespace ShellUi
