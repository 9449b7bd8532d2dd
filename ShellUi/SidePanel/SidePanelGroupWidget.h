#pragma once

#include "ShellUiExport.h"

#include <QFrame>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QPushButton;
class QToolButton;

namespace Ui {
class SidePanelGroupWidget;
}

namespace ShellUi {

// Compares two rows of a group.
using ItemsCompareFunction = std::function<bool(QWidget*, QWidget*)>;

// One collapsible group of the side panel: a title row (expand button, title button, visibility button) and below
// it a scrollable list of rows, or a "no items" message while it has none. The group owns its rows and keeps them
// sorted and free of duplicates by the three predicates its user hands to addItem. It only enables the visibility
// button while it has rows; what the button does and its checked state belong to the user.
//
// Its minimum height counts the title row and at most two rows and never exceeds 100 pixels, so that groups share
// the panel's height by their stretch factors. The geometry update, the scroll bar's state and the scrolling to a
// row run later from the event loop, with the group as context.
//
// Threads: GUI thread only.
class SHELLUI_EXPORT SidePanelGroupWidget : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(bool is_highlighted READ isHighlighted WRITE setHighlighted NOTIFY highlightedChanged)
    Q_PROPERTY(QString title READ getTitle)
    Q_PROPERTY(QString no_items_label READ getNoItemsLabelProperty)
    Q_PROPERTY(bool is_expanded READ isExpanded WRITE setExpanded)
    Q_PROPERTY(QList<QWidget*> items READ getItems)
    Q_PROPERTY(QWidget* visibility_button READ getVisibilityButtonProperty)

public:
    explicit SidePanelGroupWidget(QWidget* parent = nullptr);
    ~SidePanelGroupWidget() override;

    void setTitle(const QString& title);
    QString getTitle() const;
    void setNoItemsMessage(const QString& message);
    QString getNoItemsLabelProperty() const;

    // Turns the title red through the style sheet; emits highlightedChanged on a change only.
    void setHighlighted(bool highlighted);
    bool isHighlighted() const;

    // Inserts the row before the first row that it sorts before by less (at the end without one or without less)
    // and takes ownership. A row that equal finds equal to a would-be neighbour is deleted instead (false); after
    // the insertion, every other row that equalByObject finds equal to the new one is deleted. A row already in the
    // group is refused and kept (false). A null row is a broken invariant: the process aborts.
    bool addItem(QWidget* item, ItemsCompareFunction less, ItemsCompareFunction equal,
                 ItemsCompareFunction equalByObject);
    // Deletes the row; false when the group does not hold it (a null row counts as removed).
    bool removeItem(QWidget* item);
    // Deletes every row.
    void clear();
    QList<QWidget*> getItems() const;

    void setExpanded(bool expanded);
    // The title button's checked state.
    bool isExpanded() const;

    QToolButton* getExpandButton() const;
    QPushButton* getTitleButton() const;
    QToolButton* getVisibilityButton() const;

    // Scrolls the row into view from the event loop; a row deleted meanwhile is skipped.
    void ensureVisible(QWidget* item);

    QSize sizeHint() const override;

signals:
    void expanded(bool is_expanded);
    void highlightedChanged(bool is_highlighted);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void updateUiState();
    void prepareNewItem(QWidget* item);
    void removeDuplicates(QWidget* item, const ItemsCompareFunction& equalByObject);
    void updateItemsWidth();
    void updateMinimumHeight();
    void updateScrollBarVisibility();
    // Whether the group shows its contents now, judged by what is visible inside it.
    bool isShowingContents() const;
    // The title row and, while expanded, the given rows or the no-items message.
    int contentsHeight(int rowCount) const;
    QWidget* getVisibilityButtonProperty() const;

    std::unique_ptr<Ui::SidePanelGroupWidget> m_form;
    QList<QWidget*> m_items;
    bool m_highlighted = false;
};

} // namespace ShellUi
